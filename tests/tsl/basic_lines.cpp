/*
 * Cuts a text into lines and reports the ones the editor would not keep, yet still returns them,
 * so the callers' line numbers stay true.
 */
#include "basic_lines.h"

namespace tesselo::tsl::test {
namespace {

// The longest line the QBasic editor keeps.
constexpr size_t kEditorLine = 255;

}  // namespace

std::vector<std::string> EditorLines(const std::string& text, const LineError& error) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      error(lines.size(), "no CR LF at the end");
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() >= kEditorLine) error(i, "longer than 254 characters");
    for (const char c : lines[i]) {
      // Bytes from 0x80 up fail either way: a signed char makes them negative, an unsigned one
      // puts them above 0x7E.
      if (c < 0x20 || c > 0x7E) error(i, "a character that is not printable ASCII");
    }
  }
  return lines;
}

}  // namespace tesselo::tsl::test
