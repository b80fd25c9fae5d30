// Shared by the screen, block and text operations.
#pragma once

#include "device/machine.h"
#include "device/source_location.h"

namespace tesselo::device {

// Error 5 unless the graphics mode has been entered.
void RequireGraphicsMode(const Machine& m, SourceLocation where = SourceLocation::current());

inline bool OnScreen(int x, int y) {
  return x >= 0 && x < platform::kScreenWidth && y >= 0 && y < platform::kScreenHeight;
}

}  // namespace tesselo::device
