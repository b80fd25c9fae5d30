// The part of a text file a tsl command writes again: found by its two marker lines, replaced
// with every other byte kept.
#include "tsl/marked_part.h"

#include <gtest/gtest.h>

#include <string>

namespace tesselo::tsl::test {
namespace {

// Feeds short texts with marker lines to the search and checks the byte range, the line numbers or
// the problem that comes back. Two tables drive parameterized tests, one for the search and one
// for the line after the part, and a plain test takes one text through search, replacement and
// blanking. The range the search finds is what the other calls take, so the tests assert that it
// exists before they dereference it.
const PartMarkers kMarkers{"' begin X", "' end X"};

struct FindCase {
  std::string what;
  std::string text;
  bool found;
  std::string part;     // the text of the part when found
  std::string problem;  // part of the problem, "" for none
};

void PrintTo(const FindCase& c, std::ostream* os) {
  *os << c.what;
}

class FindMarkedPartTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindMarkedPartTest, FindsOnlyAPairInOrder) {
  const FindCase& c = GetParam();
  const PartSearch search = FindMarkedPart(c.text, kMarkers);
  ASSERT_EQ(search.part.has_value(), c.found) << search.problem;
  if (c.found) {
    // The range is half open and takes in both marker lines with the line end of the second. In
    // the crlf case it starts at 3, after the first line, and ends at 26, since lines of 11, 3 and
    // 9 bytes follow.
    EXPECT_EQ(c.text.substr(search.part->start, search.part->end - search.part->start), c.part);
  }
  if (c.problem.empty()) {
    // Having no marker at all is not a problem: the case "none" expects no part and an empty
    // problem, which tells it from a text with broken markers.
    EXPECT_EQ(search.problem, "");
  } else {
    EXPECT_NE(search.problem.find(c.problem), std::string::npos) << search.problem;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FindMarkedPartTest,
    ::testing::Values(FindCase{"none", "a\r\nb\r\n", false, "", ""},
                      FindCase{"crlf", "a\r\n' begin X\r\nx\r\n' end X\r\nb\r\n", true,
                               "' begin X\r\nx\r\n' end X\r\n", ""},
                      FindCase{"lf_and_letter_case", "' BEGIN x\nx\n' End X\nb", true,
                               "' BEGIN x\nx\n' End X\n", ""},
                      FindCase{"end_without_line_end", "' begin X\r\n' end X", true,
                               "' begin X\r\n' end X", ""},
                      FindCase{"not_a_whole_line", "' begin X2\r\n' end X\r\n", false, "",
                               "\"' begin X\" on no line, \"' end X\" on line 2"},
                      FindCase{"begin_twice", "' begin X\r\n' begin X\r\n' end X\r\n", false, "",
                               "\"' begin X\" on lines 1 and 2"},
                      FindCase{"end_first", "' end X\r\n' begin X\r\n", false, "", "in order"}),
    [](const ::testing::TestParamInfo<FindCase>& info) { return info.param.what; });

TEST(MarkedPartTest, ReplacingKeepsEveryOtherByte) {
  const std::string text = "a\r\n' begin X\r\nold\r\n' end X\r\nb\n\x1A";
  const PartSearch search = FindMarkedPart(text, kMarkers);
  ASSERT_TRUE(search.part);
  EXPECT_EQ(search.part->begin_line, 2u);
  EXPECT_EQ(search.part->end_line, 4u);
  EXPECT_EQ(ReplaceMarkedPart(text, *search.part, "' begin X\r\nnew\r\nnew\r\n' end X\r\n"),
            "a\r\n' begin X\r\nnew\r\nnew\r\n' end X\r\nb\n\x1A");
  // Round it, the lines keep their numbers.
  EXPECT_EQ(TextAroundPart(text, *search.part), "a\r\n\n\n\nb\n\x1A");
}

struct AfterCase {
  std::string what;
  std::string after;  // what follows the part
  bool end_sub;
};

void PrintTo(const AfterCase& c, std::ostream* os) {
  *os << c.what;
}

class LineAfterPartTest : public ::testing::TestWithParam<AfterCase> {};

TEST_P(LineAfterPartTest, TakesOnlyTheNextLine) {
  const AfterCase& c = GetParam();
  // The part ends with its own CR LF, so the text of the case starts exactly at the part's end. In
  // the case "nothing" that end is also the end of the text.
  const std::string text = "' begin X\r\n' end X\r\n" + c.after;
  const PartSearch search = FindMarkedPart(text, kMarkers);
  ASSERT_TRUE(search.part);
  EXPECT_EQ(LineAfterPartIs(text, *search.part, "END SUB"), c.end_sub);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineAfterPartTest,
    ::testing::Values(AfterCase{"crlf", "END SUB\r\nx\r\n", true},
                      AfterCase{"blanks_tabs_and_case", " \tEnd Sub \t\n", true},
                      AfterCase{"without_line_end", "end sub", true},
                      AfterCase{"nothing", "", false}, AfterCase{"blank_line", "  \r\n", false},
                      AfterCase{"longer", "END SUBS\r\n", false},
                      AfterCase{"a_line_later", "\r\nEND SUB\r\n", false}),
    [](const ::testing::TestParamInfo<AfterCase>& info) { return info.param.what; });

}  // namespace
}  // namespace tesselo::tsl::test
