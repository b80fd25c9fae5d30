// tsl: Tesselo's tile files from the shell (info, png, import, sheet, slice, bas, palette,
// tileset, map).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tesselo::tsl {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Runs the command line `args` (without the program's name); returns the exit status.
int RunTsl(const std::vector<std::string>& args, platform::FileSystem& files, std::ostream& out,
           std::ostream& err);

}  // namespace tesselo::tsl
