// Where a failing call is, for the fatal-error report. std::source_location where the compiler
// can build it; clang 14 with libstdc++ lacks the builtin it needs, and the browser build's
// library lacks the header, so there the compiler's file and line builtins stand in, with the
// same call-site meaning in a default argument.
#pragma once

#include <cstdint>

#if __has_include(<source_location>) && __has_builtin(__builtin_source_location)
#include <source_location>
#define TESSELO_STD_SOURCE_LOCATION 1
#endif

namespace tesselo::device {

#ifdef TESSELO_STD_SOURCE_LOCATION
using SourceLocation = std::source_location;
#else
class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          uint_least32_t line = __builtin_LINE()) noexcept {
    SourceLocation where;
    where.file_ = file;
    where.line_ = line;
    return where;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr uint_least32_t line() const noexcept { return line_; }

 private:
  const char* file_ = "";
  uint_least32_t line_ = 0;
};
#endif

}  // namespace tesselo::device
