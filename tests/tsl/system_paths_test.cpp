// Paths as the system spells them: on Windows "\" separates folders as "/" does and a drive may
// lead; elsewhere "\" is a character no name of the program's may hold. And the names tsl makes
// itself keep every letter of the name they are made from.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/path_text.h"
#include "support/faulty_files.h"
#include "tsl/outputs.h"
#include "tsl/png_codec.h"
#include "tsl_fixture.h"

namespace tesselo::tsl::test {
namespace {

constexpr bool kWindows = platform::kHostPathStyle == platform::PathStyle::kWindows;

struct PathCase {
  const char* label;
  std::vector<std::string> args;  // "@" stands for the scratch directory, spelt with "\"
  std::string written;            // the file it writes on Windows, "/" between the folders
};

void PrintTo(const PathCase& c, std::ostream* os) {
  *os << c.label;
}

class BackslashPaths : public TslTest, public ::testing::WithParamInterface<PathCase> {};

// The scratch directory with "\" between its parts, as Windows spells it.
std::string Backslashed(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  std::string spelt(text.begin(), text.end());
  for (char& c : spelt) {
    if (c == '/') c = '\\';
  }
  return spelt;
}

TEST_P(BackslashPaths, AreFoldersOnWindowsAndRefusedNamesElsewhere) {
  const PathCase& c = GetParam();
  std::filesystem::create_directories(dir.path() / "web");
  std::filesystem::create_directories(dir.path() / "sub");
  std::filesystem::create_directories(dir.path() / "adv");
  dir.Write("soon.tsl", TileFileBytes(2, 2, {1, 2, 3, 4}));
  dir.Write("sub/soon.tsl", TileFileBytes(2, 2, {1, 2, 3, 4}));
  dir.Write("sheet.png", EncodeRgbPng(4, 2, std::vector<uint8_t>(24, 200)));
  std::vector<std::string> args = c.args;
  for (std::string& arg : args) {
    if (const size_t at = arg.find('@'); at != std::string::npos) {
      arg.replace(at, 1, Backslashed(dir.path()));
    }
  }
  const auto before = testing::SnapshotTree(dir.path());
  const TslRun run = Run(args);
  if (kWindows) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(dir.Exists(c.written)) << c.written;
  } else {
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("is no name for a file"), std::string::npos) << run.err;
    EXPECT_EQ(testing::SnapshotTree(dir.path()), before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, BackslashPaths,
    ::testing::Values(
        PathCase{"png_into_a_folder", {"png", "soon.tsl", "-o", "web\\soon.png"}, "web/soon.png"},
        PathCase{"png_from_the_drive",
                 {"png", "soon.tsl", "-o", "@\\adv\\web\\..\\s2.png"},
                 "adv/s2.png"},
        PathCase{"palette_above", {"palette", "-o", "web\\..\\adv\\x.gpl"}, "adv/x.gpl"},
        PathCase{"palette_here", {"palette", "--format", "jasc", "-o", ".\\mine.pal"}, "mine.pal"},
        PathCase{"sheet_into_a_folder", {"sheet", "web\\sheet.png", "soon.tsl"}, "web/sheet.png"},
        PathCase{"slice_into_a_folder",
                 {"slice", "sheet.png", "--size", "2x2", "-o", "sub\\sp"},
                 "sub/sp1.tsl"},
        PathCase{"png_names_it_beside_its_tile", {"png", "sub\\soon.tsl"}, "sub/soon.png"}));

TEST_F(TslTest, TheNameMadeFromANonAsciiNameKeepsItsLetters) {
  std::filesystem::create_directories(dir.path() / testing::Utf8Path("caf\xC3\xA9"));
  dir.Write("\xC3\xA9t\xC3\xA9.tsl", TileFileBytes(1, 1, {5}));
  dir.Write("caf\xC3\xA9/soon.tsl", TileFileBytes(1, 1, {5}));
  for (const char* tile : {"\xC3\xA9t\xC3\xA9.tsl", "caf\xC3\xA9/soon.tsl"}) {
    const TslRun run = Run({"png", tile});
    EXPECT_EQ(run.status, 0) << tile << ": " << run.err;
  }
  EXPECT_TRUE(dir.Exists("\xC3\xA9t\xC3\xA9.png"));
  EXPECT_TRUE(dir.Exists("caf\xC3\xA9/soon.png"));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"caf\xC3\xA9", "\xC3\xA9t\xC3\xA9.png",
                                                  "\xC3\xA9t\xC3\xA9.tsl"}));
}

struct NameCase {
  const char* name;
  const char* with_png;        // WithExtension(name, ".png")
  const char* with_png_posix;  // the same where "\\" is a character of the name
  const char* same_as;         // a spelling of the same file on Windows
  bool same_on_posix;          // whether it is the same file elsewhere too
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.name;
}

class MadeNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(MadeNames, KeepTheDirectoryAndEveryLetter) {
  const NameCase& c = GetParam();
  EXPECT_EQ(WithExtension(c.name, ".png"), kWindows ? c.with_png : c.with_png_posix);
  EXPECT_EQ(SameFileName(c.name, c.same_as), kWindows || c.same_on_posix) << c.same_as;
}

INSTANTIATE_TEST_SUITE_P(
    Names, MadeNames,
    ::testing::Values(NameCase{"\xC3\xA9t\xC3\xA9.tsl", "\xC3\xA9t\xC3\xA9.png",
                               "\xC3\xA9t\xC3\xA9.png", "./\xC3\x89T\xC3\x89.TSL", true},
                      NameCase{"caf\xC3\xA9/soon.tsl", "caf\xC3\xA9/soon.png",
                               "caf\xC3\xA9/soon.png", "caf\xC3\xA9/x/../soon.tsl", true},
                      NameCase{"sub\\soon.tsl", "sub\\soon.png", "sub\\soon.png", "sub/soon.tsl",
                               false},
                      NameCase{"dir.x\\soon", "dir.x\\soon.png", "dir.png", ".\\dir.x/soon", false},
                      NameCase{"a.b/soon", "a.b/soon.png", "a.b/soon.png", "a.b//soon", true},
                      NameCase{".profile", ".profile.png", ".profile.png", "./.profile", true},
                      NameCase{"C:soon.tsl", "C:soon.png", "C:soon.png", "c:SOON.tsl", true}));

}  // namespace
}  // namespace tesselo::tsl::test
