// The small pieces of text handling that the QBasic tsl writes and reads share: names compare in
// ASCII capitals (QBasic ignores letter case), and every line it writes ends in CR LF.
#pragma once

#include <cctype>
#include <string>
#include <string_view>
#include <utility>

namespace tesselo::tsl {

// A..Z, a..z, 0..9: what a QBasic name may hold after its first letter (no locale's letters).
inline bool IsAsciiAlnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

inline std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// Text made line by line, CR LF after each.
class CrLfLines {
 public:
  void Add(const std::string& line) { text_ += line + "\r\n"; }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

}  // namespace tesselo::tsl
