// How a command's arguments are taken apart.
#include "tsl/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tsl/errors.h"

namespace tesselo::tsl {
namespace {

// One option with a short form and one without, so both kinds are met.
const std::vector<OptionSpec> kSpecs = {{"output", "o"}, {"scale", ""}};

TEST(ParseArgumentsTest, TakesEveryFormOfOption) {
  struct Row {
    std::vector<std::string> args;
    std::vector<std::string> operands;
    std::string output, scale;
    bool help;
  };
  // In turn: values as separate words; values after "=", where the last of a repeated option
  // counts; "--", after which everything is an operand; a lone "-", which is an operand too; and
  // an empty value.
  const std::vector<Row> rows = {
      {{"a.tsl", "-o", "x.png", "--scale", "3"}, {"a.tsl"}, "x.png", "3", false},
      {{"--output=x.png", "a.tsl", "--scale=2", "--scale=4"}, {"a.tsl"}, "x.png", "4", false},
      {{"--", "-o", "--help"}, {"-o", "--help"}, "", "", false},
      {{"-", "b.tsl", "-h"}, {"-", "b.tsl"}, "", "", true},
      {{"--output=", "--help"}, {}, "", "", true},
  };
  for (const Row& r : rows) {
    std::string joined;
    for (const std::string& a : r.args) joined += a + " ";
    SCOPED_TRACE(joined);
    const Arguments args = ParseArguments(r.args, kSpecs);
    EXPECT_EQ(args.operands, r.operands);
    // An option left out and one given an empty value both read as "" here.
    EXPECT_EQ(args.Value("output").value_or(""), r.output);
    EXPECT_EQ(args.Value("scale").value_or(""), r.scale);
    EXPECT_EQ(args.help, r.help);
  }
}

TEST(ParseArgumentsTest, RefusesWhatItDoesNotKnow) {
  // Two unknown options, then three that lack their value at the end of the line, in short and
  // long form.
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--colour", "1"}, {"-x"}, {"-o"}, {"a", "--scale"}, {"--output"}}) {
    SCOPED_TRACE(bad[0]);
    EXPECT_THROW(ParseArguments(bad, kSpecs), UsageError);
  }
}

TEST(ArgumentsTest, NumbersMustBeWholeAndInRange) {
  struct Row {
    std::string text;
    bool ok;
    int value;
  };
  for (const Row& r : std::vector<Row>{{"1", true, 1},
                                       {"64", true, 64},
                                       {"0", false, 0},
                                       {"65", false, 0},
                                       {"3x", false, 0},
                                       {"", false, 0},
                                       {"-2", false, 0},
                                       {" 3", false, 0},
                                       {"99999999999", false, 0}}) {
    SCOPED_TRACE("\"" + r.text + "\"");
    // The "=" form delivers "-2" and the empty text as values, so the refusal comes from Number
    // and not from the parsing of options.
    const Arguments args = ParseArguments(std::vector<std::string>{"--scale=" + r.text}, kSpecs);
    if (r.ok) {
      EXPECT_EQ(args.Number("scale", 1, 64, 7), r.value);
    } else {
      EXPECT_THROW(args.Number("scale", 1, 64, 7), UsageError);
    }
  }
  // The fallback 7 applies when the option is absent; the empty value in the rows above is an
  // error instead.
  EXPECT_EQ(ParseArguments(std::vector<std::string>{}, kSpecs).Number("scale", 1, 64, 7), 7);
}

}  // namespace
}  // namespace tesselo::tsl
