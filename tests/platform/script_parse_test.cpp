/*
 * Checks how ParseScript turns the text of a script into steps, and how it reports a line it
 * cannot read. One table pairs single lines with the steps they must give. Another pairs faulty
 * scripts with the line number and text that the ScriptError must quote. A separate test covers
 * blank lines, comments and line numbers across several lines.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headless_host.h"

namespace tesselo::platform {
namespace {

using Kind = ScriptStep::Kind;

// A step's kind and values. What `a` and `b` mean depends on the kind, and they stay 0 where it
// does not use them.
struct Expected {
  Kind kind;
  int a = 0;
  int b = 0;
  std::string text;
};

struct GoodLine {
  std::string line;
  std::vector<Expected> steps;
};

void PrintTo(const GoodLine& row, std::ostream* os) {
  *os << ::testing::PrintToString(row.line);
}

// Makes control bytes readable in a failure message, writing each as a backslash and its decimal
// value: \x1b becomes \27. The char is unsigned, so that \x86 comes out as \134 and not as a
// negative number.
std::string Show(const std::string& s) {
  std::string out;
  for (unsigned char c : s)
    out += (c >= 32 && c < 127) ? std::string(1, c) : "\\" + std::to_string(c);
  return out;
}

class GoodScriptLine : public ::testing::TestWithParam<GoodLine> {};

TEST_P(GoodScriptLine, GivesItsSteps) {
  const GoodLine& row = GetParam();
  std::vector<ScriptStep> steps = ParseScript(row.line, "t");
  // An ASSERT, because the loop below indexes both lists by the same number.
  ASSERT_EQ(steps.size(), row.steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    EXPECT_EQ(steps[i].kind, row.steps[i].kind);
    EXPECT_EQ(steps[i].a, row.steps[i].a);
    EXPECT_EQ(steps[i].b, row.steps[i].b);
    EXPECT_EQ(Show(steps[i].text), Show(row.steps[i].text));
    EXPECT_EQ(steps[i].line, 1);
  }
}

using namespace std::string_literals;

// For a button, `a` is 0 for left and 1 for right, and `b` is 1 for down and 0 for up. Keys
// without a character are a zero byte and a code; they need the s suffix, as a plain literal would
// end at the zero. "type  x" types a space because only the first blank separates the word from
// its text. In "snap my shot.png " the blank inside the name stays and the one at the end goes.
INSTANTIATE_TEST_SUITE_P(
    Steps, GoodScriptLine,
    ::testing::Values(
        GoodLine{"move 10 20", {{Kind::kMove, 10, 20, ""}}},
        GoodLine{"  MOVE -3 700  ", {{Kind::kMove, -3, 700, ""}}},
        GoodLine{"move 999999999 007", {{Kind::kMove, 999999999, 7, ""}}},
        GoodLine{"down left", {{Kind::kButton, 0, 1, ""}}},
        GoodLine{"up RIGHT", {{Kind::kButton, 1, 0, ""}}},
        GoodLine{"key a", {{Kind::kKey, 0, 0, "a"}}}, GoodLine{"key #", {{Kind::kKey, 0, 0, "#"}}},
        GoodLine{"key enter", {{Kind::kKey, 0, 0, "\r"}}},
        GoodLine{"key Esc", {{Kind::kKey, 0, 0, "\x1b"}}},
        GoodLine{"key BACKSPACE", {{Kind::kKey, 0, 0, "\b"}}},
        GoodLine{"key Tab", {{Kind::kKey, 0, 0, "\t"}}},
        GoodLine{"key space", {{Kind::kKey, 0, 0, " "}}},
        GoodLine{"key Up", {{Kind::kKey, 0, 0, "\0\x48"s}}},
        GoodLine{"key right", {{Kind::kKey, 0, 0, "\0\x4d"s}}},
        GoodLine{"key PgDn", {{Kind::kKey, 0, 0, "\0\x51"s}}},
        GoodLine{"key Del", {{Kind::kKey, 0, 0, "\0\x53"s}}},
        GoodLine{"key F1", {{Kind::kKey, 0, 0, "\0\x3b"s}}},
        GoodLine{"key f10", {{Kind::kKey, 0, 0, "\0\x44"s}}},
        GoodLine{"key F12", {{Kind::kKey, 0, 0, "\0\x86"s}}},
        GoodLine{"type a b",
                 {{Kind::kKey, 0, 0, "a"}, {Kind::kKey, 0, 0, " "}, {Kind::kKey, 0, 0, "b"}}},
        GoodLine{"type  x", {{Kind::kKey, 0, 0, " "}, {Kind::kKey, 0, 0, "x"}}},
        GoodLine{"wait 0", {{Kind::kWait, 0, 0, ""}}},
        GoodLine{"wait 25", {{Kind::kWait, 25, 0, ""}}},
        GoodLine{"dump out/screen.bin", {{Kind::kDump, 0, 0, "out/screen.bin"}}},
        GoodLine{"snap my shot.png ", {{Kind::kSnap, 0, 0, "my shot.png"}}},
        GoodLine{"nomouse", {{Kind::kNoMouse, 0, 0, ""}}}));

TEST(ScriptParse, SkipsBlankAndCommentLinesAndKeepsLineNumbers) {
  std::vector<ScriptStep> steps =
      ParseScript("# start\r\n\r\nmove 1 2\r\n   # indented comment\n\t\nkey Enter\r\n", "t");
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].kind, Kind::kMove);
  // The comment and the blank line before it are counted though they give no step.
  EXPECT_EQ(steps[0].line, 3);
  EXPECT_EQ(steps[1].text, "\r");
  EXPECT_EQ(steps[1].line, 6);
}

struct BadLine {
  std::string script;
  int line;          // the line the message must name
  std::string text;  // that line as the message quotes it
};

void PrintTo(const BadLine& row, std::ostream* os) {
  *os << ::testing::PrintToString(row.script);
}

// Each script must be refused with a message of the form "demo.txt:2: reason: nomouse". The
// wording of the reason is left open.
class BadScriptLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadScriptLine, NamesScriptAndLine) {
  const BadLine& row = GetParam();
  try {
    ParseScript(row.script, "demo.txt");
    FAIL() << "no error for: " << row.script;
  } catch (const ScriptError& e) {
    std::string message = e.what();
    std::string prefix = "demo.txt:" + std::to_string(row.line) + ": ";
    std::string suffix = ": " + row.text;
    // rfind from position 0 can match only at the very start.
    EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
    // Without this check the subtraction below could wrap around and make substr throw.
    ASSERT_GE(message.size(), prefix.size() + suffix.size()) << message;
    EXPECT_EQ(message.substr(message.size() - suffix.size()), suffix) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BadScriptLine,
    ::testing::Values(BadLine{"jump 1 2", 1, "jump 1 2"}, BadLine{"move 1", 1, "move 1"},
                      BadLine{"move a b", 1, "move a b"}, BadLine{"move 1 2 3", 1, "move 1 2 3"},
                      BadLine{"move 99999999999 0", 1, "move 99999999999 0"},
                      BadLine{"move 2147483648 0", 1, "move 2147483648 0"},
                      BadLine{"move 12a 3", 1, "move 12a 3"},
                      BadLine{"move \x02\x01\x01\x01\x01\x01\x01\x01"
                              "1 2",
                              1,
                              "move \x02\x01\x01\x01\x01\x01\x01\x01"
                              "1 2"},
                      BadLine{"down leftmost", 1, "down leftmost"},
                      BadLine{"down middle", 1, "down middle"}, BadLine{"up", 1, "up"},
                      BadLine{"key", 1, "key"}, BadLine{"key Enterr", 1, "key Enterr"},
                      BadLine{"key ab", 1, "key ab"}, BadLine{"type", 1, "type"},
                      BadLine{"type a\tb", 1, "type a\tb"}, BadLine{"wait -1", 1, "wait -1"},
                      BadLine{"wait soon", 1, "wait soon"}, BadLine{"dump", 1, "dump"},
                      BadLine{"snap  ", 1, "snap  "}, BadLine{"nomouse now", 1, "nomouse now"},
                      BadLine{"move 1 1\nnomouse", 2, "nomouse"},
                      BadLine{"# ok\r\n\r\nmove 1 1\r\nmove 2\r\n", 4, "move 2"}));

}  // namespace
}  // namespace tesselo::platform
