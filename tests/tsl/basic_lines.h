// What both QBasic checkers hold each line of a text to before they read its statements: a CR
// LF after every line, fewer characters than the QBasic editor's 255, printable ASCII alone.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tesselo::tsl::test {

// `line` counted from 0.
using LineError = std::function<void(size_t line, const std::string& what)>;

// The text's lines without their CR LF; `error` hears of a last line without one and of every
// line the QBasic editor would not keep as it is.
std::vector<std::string> EditorLines(const std::string& text, const LineError& error);

}  // namespace tesselo::tsl::test
