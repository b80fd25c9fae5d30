// Typed text as the keyboard buffer holds it: code page 437 characters.
#pragma once

#include <string>
#include <string_view>

namespace tesselo::platform {

// The code page 437 form of UTF-8 text: printable ASCII as it is, characters of the code
// page's upper half (é, ü, £, ░, ...) as their codes 128..255; everything else (control
// characters, characters the code page lacks, broken sequences) is dropped.
std::string Utf8ToCp437(std::string_view utf8);

}  // namespace tesselo::platform
