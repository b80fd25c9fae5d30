// UTF-8 taken strictly, code page 437 both ways, blanks and letter case.
#include "platform/text_forms.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace tesselo::platform {
namespace {

struct DecodeCase {
  const char* label;
  std::string text;
  std::optional<char32_t> first;  // nullopt: not a character
  size_t next;                    // where decoding goes on
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << c.label;
}

class Utf8Decoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decoding, TakesOnlyWellFormedCharacters) {
  const DecodeCase& c = GetParam();
  size_t pos = 0;
  EXPECT_EQ(NextUtf8(c.text, pos), c.first);
  EXPECT_EQ(pos, c.next);
  EXPECT_EQ(IsUtf8(c.text), c.first.has_value() && c.next == c.text.size());
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Decoding,
    ::testing::Values(DecodeCase{"ascii", "A", U'A', 1},
                      DecodeCase{"two bytes", "\xC3\xA9", 0xE9, 2},
                      DecodeCase{"three bytes", "\xE2\x96\x91", 0x2591, 3},
                      DecodeCase{"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
                      DecodeCase{"overlong slash", "\xC0\xAF", std::nullopt, 1},
                      DecodeCase{"overlong in three", "\xE0\x80\xAF", std::nullopt, 1},
                      DecodeCase{"overlong in four", "\xF0\x80\x80\xAF", std::nullopt, 1},
                      DecodeCase{"surrogate", "\xED\xA0\x80", std::nullopt, 1},
                      DecodeCase{"above the last", "\xF4\x90\x80\x80", std::nullopt, 1},
                      DecodeCase{"lone continuation", "\x80", std::nullopt, 1},
                      DecodeCase{"cut short", "\xE2\x96", std::nullopt, 1},
                      DecodeCase{"bad continuation", "\xC3(", std::nullopt, 1}));

TEST(Cp437Text, GoesToUtf8AndBackWithWhatItLacksMarked) {
  EXPECT_EQ(Cp437ToUtf8(std::string_view("caf\x82 \xB0")), "caf\xC3\xA9 \xE2\x96\x91");
  EXPECT_EQ(Utf8ToCp437Text("caf\xC3\xA9 \xE2\x96\x91", '?'), "caf\x82 \xB0");
  EXPECT_EQ(Utf8ToCp437Text("\xE2\x82\xAC|\xC0\xAF", '?'), "?|??");
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const std::string one(1, static_cast<char>(code));
    EXPECT_EQ(Utf8ToCp437Text(Cp437ToUtf8(one), '?'), one);
  }
}

TEST(TextRules, TrimBlanksAtBothEndsOnly) {
  EXPECT_EQ(TrimBlanks("  a b  "), "a b");
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(TrimBlanks("\ta\t"), "\ta\t");
  EXPECT_EQ(TrimBlanks("\t a \t", " \t"), "a");
}

TEST(TextRules, LetterCaseIsFoldedForAccentedLettersToo) {
  EXPECT_EQ(FoldCase("House.TSL"), "house.tsl");
  EXPECT_EQ(FoldCase("CAF\xC3\x89"), "caf\xC3\xA9");  // É
  EXPECT_TRUE(
      EqualIgnoringCase("\xC3\x9C"
                        "BER",
                        "\xC3\xBC"
                        "ber"));
  EXPECT_TRUE(EqualIgnoringCase("\xCE\xA3", "\xCF\x83"));   // Σ, σ
  EXPECT_FALSE(EqualIgnoringCase("\xC3\x97", "\xC3\xB7"));  // × and ÷ are no letters
  EXPECT_FALSE(EqualIgnoringCase("a", "b"));
  EXPECT_EQ(FoldCase("x\xC3"), "x\xC3") << "a broken byte stays as it is";
}

// The comparison takes ASCII a byte at a time and folds only from the first byte beyond it on:
// it must agree with comparing the folded forms wherever that first byte falls.
TEST(TextRules, ComparingIgnoringCaseAgreesWithTheFoldedForms) {
  struct Case {
    std::string_view a, b;
    bool equal;
  };
  const Case cases[] = {
      {"", "", true},
      {"LEFT", "left", true},
      {"left", "lef", false},
      {"lef", "left", false},
      {"a", "", false},
      {"Caf\xC3\xA9", "CAF\xC3\x89", true},  // é, É after an ASCII start
      {"caf\xC3\xA9", "cafe", false},        // é is no e
      {"cafe", "caf\xC3\xA9", false},
      {"ab\xC3", "AB\xC3", true},  // a broken byte compares as it is
      {"ab\xC3", "AB\xC4", false},
      {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", true},  // beyond ASCII from the start
      {"x@", "X`", false},                               // only letters change case
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualIgnoringCase(c.a, c.b), c.equal) << "'" << c.a << "' and '" << c.b << "'";
    EXPECT_EQ(EqualIgnoringCase(c.a, c.b), FoldCase(c.a) == FoldCase(c.b)) << c.a << " " << c.b;
  }
}

}  // namespace
}  // namespace tesselo::platform
