// Shared by the screen, block and text operations.
#pragma once

#include <source_location>

#include "device/machine.h"

namespace tesselo::device {

// Error 5 unless the graphics mode has been entered.
void RequireGraphicsMode(const Machine& m,
                         std::source_location where = std::source_location::current());

inline bool OnScreen(int x, int y) {
  return x >= 0 && x < platform::kScreenWidth && y >= 0 && y < platform::kScreenHeight;
}

}  // namespace tesselo::device
