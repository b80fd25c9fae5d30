// A Windows command line split into its words as Windows' own rules split it, and the wildcards
// a Windows program expands itself.
#include "platform/command_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/memory_file_system.h"
#include "support/harness.h"

namespace tesselo::platform {
namespace {

// `words` leaves out the program's name, since the test drops it. A word's flag is true once a
// quote mark has opened a quoted part anywhere in it, as in `a"*".tsl`. A quote escaped by a
// backslash is an ordinary character and leaves the flag false.
struct SplitCase {
  const char* label;
  std::string line;
  std::vector<CommandWord> words;  // after the program's name
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SplitCase. A failing case then shows its label.
void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << c.label;
}

class CommandLineSplit : public ::testing::TestWithParam<SplitCase> {};

// Inside quotes a doubled quote gives one quote character and ends the quoted part. So in `""""
// x` the first quote opens, the next two give `"`, and the fourth opens again and takes the rest
// of the line into the same word. Backslashes count only before a quote: two of them give one
// backslash and leave the quote its meaning.
TEST_P(CommandLineSplit, AsWindowsSplitsIt) {
  const SplitCase& c = GetParam();
  std::vector<CommandWord> words = SplitCommandLine(c.line);
  // An assertion that ends the test, because erasing the first element of an empty vector is
  // undefined.
  ASSERT_FALSE(words.empty());
  words.erase(words.begin());
  EXPECT_EQ(words, c.words);
}

// The results CommandLineToArgvW gives for these lines.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineSplit,
    ::testing::Values(
        SplitCase{"none", "tsl.exe", {}},
        SplitCase{"blanks_and_tabs", "tsl.exe  info \t *.tsl ", {{"info"}, {"*.tsl"}}},
        SplitCase{
            "quoted_blank", "tsl \"Mes Jeux\\a b.tsl\" x", {{"Mes Jeux\\a b.tsl", true}, {"x"}}},
        SplitCase{"quoted_part", "tsl a\"*\".tsl", {{"a*.tsl", true}}},
        SplitCase{"backslashes_alone",
                  "tsl web\\soon.png C:\\a\\\\b",
                  {{"web\\soon.png"}, {"C:\\a\\\\b"}}},
        SplitCase{"odd_backslashes_quote", "tsl a\\\"b", {{"a\"b"}}},
        SplitCase{"even_backslashes_quote", "tsl \"a\\\\\" b", {{"a\\", true}, {"b"}}},
        SplitCase{"trailing_backslash_in_quotes", "tsl \"C:\\dir\\\\\"", {{"C:\\dir\\", true}}},
        SplitCase{"three_quotes", "tsl \"\"\"a\"\"\" b", {{"\"a\"", true}, {"b"}}},
        SplitCase{"two_quotes_empty_word", "tsl \"\" x", {{"", true}, {"x"}}},
        SplitCase{"doubled_quote_in_quotes", "tsl \"a\"\"b\" c", {{"a\"b c", true}}},
        SplitCase{"four_quotes", "tsl \"\"\"\" x", {{"\" x", true}}},
        SplitCase{"unclosed_quote", "tsl \"a b", {{"a b", true}}},
        SplitCase{"quoted_program_name", "\"C:\\Mes Jeux\\tsl.exe\" info", {{"info"}}},
        SplitCase{"utf8", "tsl png \xC3\xA9t\xC3\xA9.tsl", {{"png"}, {"\xC3\xA9t\xC3\xA9.tsl"}}}));

struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

class Wildcards : public ::testing::TestWithParam<MatchCase> {};

// Letter case is ignored outside ASCII too, as é matches É. A star may take nothing, so `**`
// matches the empty name. The long run of a's has no b, which leaves a matcher many ways to place
// the stars of `*a*a*a*b` before it can answer false.
TEST_P(Wildcards, MatchAsWindowsMatchesNames) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, Wildcards,
    ::testing::Values(MatchCase{"*.tsl", "soon.tsl", true}, MatchCase{"*.tsl", "SOON.TSL", true},
                      MatchCase{"*.tsl", "soon.tslx", false}, MatchCase{"*.tsl", "soon.png", false},
                      MatchCase{"t?le*.tsl", "tilebutt.tsl", true},
                      MatchCase{"t?le*.tsl", "tle.tsl", false}, MatchCase{"?", "\xC3\xA9", true},
                      MatchCase{"??", "\xC3\xA9", false},
                      MatchCase{"*\xC3\xA9*", "caf\xC3\x89.tsl", true},
                      MatchCase{"*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
                      MatchCase{"**", "", true}, MatchCase{"*", "x", true},
                      MatchCase{"a*", "", false}));

class Expansion : public ::testing::Test {
 protected:
  Expansion() {
    // Put in unsorted, with an upper-case name, a hidden one and one that itself holds a star, so
    // that the order and the choice of names in the results come from the expansion.
    for (const char* name : {"b.tsl", "a.tsl", "Z.tsl", ".hidden.tsl", "a.png", "x*.tsl"}) {
      files.Put(name, bytes);
    }
  }
  std::vector<std::string> Expand(const std::vector<CommandWord>& words) {
    return ExpandWildcards(words, files);
  }

  std::vector<uint8_t> bytes = {1};
  MemoryFileSystem files;
};

TEST_F(Expansion, PatternsBecomeTheNamesTheyMatchSortedByTheirBytes) {
  // The names take the place of their pattern, between the words around it. By bytes `Z` (0x5A)
  // comes before `a` (0x61). `tiles.png` has no wildcard, so it passes through although no such
  // file exists.
  EXPECT_EQ(Expand({{"sheet"}, {"tiles.png"}, {"*.tsl"}, {"--columns"}, {"4"}}),
            (std::vector<std::string>{"sheet", "tiles.png", "Z.tsl", "a.tsl", "b.tsl", "x*.tsl",
                                      "--columns", "4"}));
  EXPECT_EQ(Expand({{"?.png"}}), (std::vector<std::string>{"a.png"}));
}

TEST_F(Expansion, AHiddenNameOnlyForAPatternThatStartsWithADot) {
  EXPECT_EQ(Expand({{".*.tsl"}}), (std::vector<std::string>{".hidden.tsl"}));
}

TEST_F(Expansion, QuotedWordsAndPatternsMatchingNothingStayAsTheyAre) {
  // `*.bas` matches no name and is handed on as the pattern itself, so the word is not lost.
  EXPECT_EQ(Expand({{"x*.tsl", true}, {"*.bas"}, {"plain.tsl"}}),
            (std::vector<std::string>{"x*.tsl", "*.bas", "plain.tsl"}));
}

TEST_F(Expansion, AFolderThatCannotBeReadLeavesThePattern) {
  // This file system has no folders at all.
  EXPECT_EQ(Expand({{"sub/*.tsl"}, {"s*b/a.tsl"}}),
            (std::vector<std::string>{"sub/*.tsl", "s*b/a.tsl"}));
}

// On a real disk, in a folder named before the pattern: the folder stays as it was spelt.
TEST(DiskExpansion, KeepsTheFolderAsGiven) {
  testing::ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "sub");
  for (const char* name : {"sub/b.tsl", "sub/a.tsl", "sub/a.png"}) dir.Write(name, "x");
  HostFileSystem files({});
  // Only the last part of each path is matched; the text before it is put back unchanged, which
  // keeps the `./` of the second pattern.
  EXPECT_EQ(ExpandWildcards(std::vector<CommandWord>{{"sub/*.tsl"}, {"./sub/?.png"}}, files),
            (std::vector<std::string>{"sub/a.tsl", "sub/b.tsl", "./sub/a.png"}));
}

}  // namespace
}  // namespace tesselo::platform
