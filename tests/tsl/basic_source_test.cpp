// What tsl bas reads of a game's source: the names it defines, and each array declaration with
// its line, type and bounds.
#include "tsl/basic_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tesselo::tsl::test {
namespace {

struct DeclarationCase {
  std::string what;
  std::string source;
  // The cases fill these by position, so the order of ArrayDeclaration's fields matters. Name and
  // type are expected in capitals and without suffix, while text keeps the source's letter case
  // but not the blanks around the line.
  std::vector<ArrayDeclaration> arrays;  // name, line, text, shared, bounds elsewhere, type, bounds
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DeclarationCase; without it a failing case is shown as raw bytes.
void PrintTo(const DeclarationCase& c, std::ostream* os) {
  *os << c.what;
}

class ArrayDeclarationsTest : public ::testing::TestWithParam<DeclarationCase> {};

TEST_P(ArrayDeclarationsTest, ReadAsQBasicReadsThem) {
  const DeclarationCase& c = GetParam();
  const BasicDefinitions defined = ReadBasicDefinitions(c.source);
  // ASSERT, not EXPECT: the loop indexes both lists with the same i and would run past the end of
  // the shorter one.
  ASSERT_EQ(defined.arrays.size(), c.arrays.size());
  for (size_t i = 0; i < c.arrays.size(); ++i) {
    const ArrayDeclaration& got = defined.arrays[i];
    const ArrayDeclaration& want = c.arrays[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.line, want.line);
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.shared, want.shared);
    EXPECT_EQ(got.bounds_elsewhere, want.bounds_elsewhere);
    EXPECT_EQ(got.type, want.type);
    // A lone upper bound is expected with its lower one filled in: b(3) gives "0 TO 3", but t(5)
    // after OPTION BASE 1 gives "1 TO 5".
    EXPECT_EQ(got.bounds, want.bounds);
    EXPECT_EQ(defined.names.count(want.name), 1u);
  }
  // Words of the declaration itself must not be taken for names, above all in DIM SHARED AS
  // INTEGER, where they stand before the first array.
  EXPECT_EQ(defined.names.count("AS"), 0u);
  EXPECT_EQ(defined.names.count("INTEGER"), 0u);
}

// The sources end their lines with CR LF, LF alone or CR alone, and line numbers count from 1 in
// each. The DIMs inside a comment and a string in bounds_not_numbers must yield no array. The
// first field becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sources, ArrayDeclarationsTest,
    ::testing::Values(
        DeclarationCase{"qb64_as_first",
                        "CLS\r\n  DIM SHARED AS INTEGER TileTree(0 TO 9), b(3)  \r\n",
                        {{"TILETREE", 2, "DIM SHARED AS INTEGER TileTree(0 TO 9), b(3)", true,
                          false, "INTEGER", "0 TO 9"},
                         {"B", 2, "DIM SHARED AS INTEGER TileTree(0 TO 9), b(3)", true, false,
                          "INTEGER", "0 TO 3"}}},
        DeclarationCase{
            "suffix_and_as_per_item",
            "DIM a&(1 TO 2), c$(-1 TO 1), d(2) AS Spot\n",
            {{"A", 1, "DIM a&(1 TO 2), c$(-1 TO 1), d(2) AS Spot", false, false, "LONG", "1 TO 2"},
             {"C", 1, "DIM a&(1 TO 2), c$(-1 TO 1), d(2) AS Spot", false, false, "STRING",
              "-1 TO 1"},
             {"D", 1, "DIM a&(1 TO 2), c$(-1 TO 1), d(2) AS Spot", false, false, "SPOT",
              "0 TO 2"}}},
        DeclarationCase{"defint_and_option_base",
                        "DEFINT S-U\rOPTION BASE 1\rREDIM SHARED t(5), x(5)\r",
                        {{"T", 3, "REDIM SHARED t(5), x(5)", true, false, "INTEGER", "1 TO 5"},
                         {"X", 3, "REDIM SHARED t(5), x(5)", true, false, "SINGLE", "1 TO 5"}}},
        DeclarationCase{"qb64_define",
                        "_DEFINE A-C, T AS INTEGER\r\nDIM SHARED t(2), b(2), d(2)\r\n",
                        {{"T", 2, "DIM SHARED t(2), b(2), d(2)", true, false, "INTEGER", "0 TO 2"},
                         {"B", 2, "DIM SHARED t(2), b(2), d(2)", true, false, "INTEGER", "0 TO 2"},
                         {"D", 2, "DIM SHARED t(2), b(2), d(2)", true, false, "SINGLE", "0 TO 2"}}},
        DeclarationCase{"common_and_shared_lists",
                        "COMMON SHARED /blk/ t%(), n\r\nSUB s\r\nSHARED t%()\r\nEND SUB\r\n",
                        {{"T", 1, "COMMON SHARED /blk/ t%(), n", true, true, "INTEGER", ""},
                         {"T", 3, "SHARED t%()", false, true, "INTEGER", ""}}},
        DeclarationCase{"bounds_not_numbers",
                        "' DIM c(1)\r\nDIM SHARED t%(0 TO n, 2): PRINT \"DIM d(1)\"\r\n",
                        {{"T", 2, "DIM SHARED t%(0 TO n, 2): PRINT \"DIM d(1)\"", true, false,
                          "INTEGER", "0 TO N , 2"}}}),
    [](const ::testing::TestParamInfo<DeclarationCase>& info) { return info.param.what; });

// A name given otherwise than by an array declaration is more than an array.
TEST(BasicDefinitionsTest, NamesBesideArrays) {
  const BasicDefinitions defined =
      ReadBasicDefinitions("DIM a(3), b AS INTEGER\r\nCONST c = 1, d = 2\r\ne(1) = 2\r\nf: \r\n");
  EXPECT_EQ(defined.names, (std::set<std::string>{"A", "B", "C", "D", "E", "F"}));
  // Only A is missing here: b is a plain variable, c and d are constants, e is assigned to without
  // a DIM, and f is a label.
  EXPECT_EQ(defined.not_only_arrays, (std::set<std::string>{"B", "C", "D", "E", "F"}));
}

}  // namespace
}  // namespace tesselo::tsl::test
