// Text as the program keeps it (code page 437, the PC's character set) and as the host's files
// and terminals take it (UTF-8), and the two small rules every layer applies to names and words.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tesselo::platform {

// `text` without the characters of `blanks` at either end.
std::string_view TrimBlanks(std::string_view text, std::string_view blanks = " ");

// The form of UTF-8 text that compares names letter case ignored: ASCII letters and the
// accented Latin and Greek capitals (those of code page 437 among them) lowered, every other
// byte kept.
std::string FoldCase(std::string_view utf8);
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// Decodes the UTF-8 character at `pos` and moves past it. Only well-formed characters are
// taken: no overlong forms, no surrogates, nothing above U+10FFFF; for anything else the
// result is nullopt and `pos` moves past the one offending byte.
std::optional<char32_t> NextUtf8(std::string_view text, size_t& pos);
// Whether `text` is well-formed UTF-8 throughout.
bool IsUtf8(std::string_view text);

// The UTF-8 form of a code page 437 character, and of a text.
std::string_view Cp437ToUtf8(unsigned char c);
std::string Cp437ToUtf8(std::string_view cp437);
// The code page 437 code of a character: codes 0..127 as they are, the upper half's characters
// (é, ü, £, ░, ...) as 128..255; nullopt for a character the code page lacks.
std::optional<unsigned char> Cp437Code(char32_t c);
// The code page 437 form of UTF-8 text; each character the code page lacks, and each byte that
// is not UTF-8, becomes `missing`.
std::string Utf8ToCp437Text(std::string_view utf8, char missing);

}  // namespace tesselo::platform
