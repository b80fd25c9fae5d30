// Paths taken apart as each system spells them: where the file's own name starts, and which
// spellings lead to the same place.
#include "platform/path_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tesselo::platform {
namespace {

// `leaf` is the expected file name, exactly as spelt in `path`; `normal` is the whole path with
// its dots resolved and, for Windows, its backslashes turned into slashes.
struct PathCase {
  const char* label;
  PathStyle style;
  std::string path;
  std::string leaf;
  std::string normal;
};

void PrintTo(const PathCase& c, std::ostream* os) {
  *os << c.label;
}

class PathParts : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathParts, SplitAndNormalAsTheSystemSpellsThem) {
  const PathCase& c = GetParam();
  EXPECT_EQ(LeafOf(c.path, c.style), c.leaf);
  // The directory keeps its final separator or drive prefix, so the two parts join to the original
  // text: `web/` with `soon.png`, or `C:` with `soon.tsl`.
  EXPECT_EQ(std::string(DirectoryOf(c.path, c.style)) + c.leaf, c.path);
  EXPECT_EQ(LexicallyNormal(c.path, c.style), c.normal);
}

constexpr PathStyle kPosix = PathStyle::kPosix;
constexpr PathStyle kWindows = PathStyle::kWindows;

// The style is passed with each path, so both sets of rules are tested on any host. A drive is one
// letter before a colon: `1:c.png` and `ab:c.png` are plain names.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathParts,
    ::testing::Values(
        PathCase{"posix_name", kPosix, "soon.tsl", "soon.tsl", "soon.tsl"},
        PathCase{"posix_dir", kPosix, "web/soon.png", "soon.png", "web/soon.png"},
        PathCase{"posix_backslash_is_a_character", kPosix, "web\\soon.png", "web\\soon.png",
                 "web\\soon.png"},
        PathCase{"posix_colon_is_a_character", kPosix, "C:soon.tsl", "C:soon.tsl", "C:soon.tsl"},
        PathCase{"posix_dots", kPosix, "./a/../b//c.png", "c.png", "b/c.png"},
        PathCase{"posix_above", kPosix, "../x.pal", "x.pal", "../x.pal"},
        PathCase{"posix_root_has_no_above", kPosix, "/../x.pal", "x.pal", "/x.pal"},
        PathCase{"posix_here", kPosix, "./", "", "."},
        PathCase{"windows_backslash", kWindows, "web\\soon.png", "soon.png", "web/soon.png"},
        PathCase{"windows_mixed", kWindows, "a/b\\c.tsl", "c.tsl", "a/b/c.tsl"},
        PathCase{"windows_drive_root", kWindows, "C:\\users\\me\\..\\adv\\s2.png", "s2.png",
                 "C:/users/adv/s2.png"},
        PathCase{"windows_drive_relative", kWindows, "C:soon.tsl", "soon.tsl", "C:soon.tsl"},
        PathCase{"windows_drive_relative_above", kWindows, "c:..\\x.pal", "x.pal", "c:../x.pal"},
        PathCase{"windows_dot_backslash", kWindows, ".\\tesselo.pal", "tesselo.pal", "tesselo.pal"},
        PathCase{"windows_above", kWindows, "..\\adv\\x.pal", "x.pal", "../adv/x.pal"},
        PathCase{"windows_share", kWindows, "\\\\server\\share\\..\\x.png", "x.png",
                 "//server/share/x.png"},
        PathCase{"windows_root_of_drive", kWindows, "\\x.png", "x.png", "/x.png"},
        PathCase{"windows_colon_later_is_a_character", kWindows, "ab:c.png", "ab:c.png",
                 "ab:c.png"},
        PathCase{"windows_not_a_drive", kWindows, "1:c.png", "1:c.png", "1:c.png"}));

// Only the branch for the system being built for is compiled. On POSIX a backslash may be part of
// a file name, so it must not separate there.
TEST(PathStyle, TheHostsOwn) {
#ifdef _WIN32
  EXPECT_EQ(kHostPathStyle, PathStyle::kWindows);
  EXPECT_TRUE(IsPathSeparator('\\'));
#else
  EXPECT_EQ(kHostPathStyle, PathStyle::kPosix);
  EXPECT_FALSE(IsPathSeparator('\\'));
#endif
  EXPECT_TRUE(IsPathSeparator('/'));
}

}  // namespace
}  // namespace tesselo::platform
