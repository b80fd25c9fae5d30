// An output is never one of the inputs, however it is spelt: by another path, through a link,
// as a second name of the same file. Each is a wrong command line, and nothing changes on disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/faulty_files.h"
#include "tsl/palette.h"
#include "tsl/png_codec.h"
#include "tsl_fixture.h"

namespace tesselo::tsl::test {
namespace {

namespace fs = std::filesystem;

// Covers what tsl accepts as an output path. SameFileTest builds a small folder, makes the output
// lead to an input in the way a SameFileCase asks, runs the command there and compares a snapshot
// of the whole tree before and after. The plain test after it holds the other side, where existing
// files that are not inputs get replaced. OutputNameTest runs NameCase rows, which end either in a
// written file or in a refusal that leaves the folder's list unchanged.
struct SameFileCase {
  std::string what;
  std::vector<std::string> args;  // run in the folder "game"; "$PWD" stands for it
  std::string link;               // made in "game" before the run, leading to `target`
  std::string target;
  bool hard = false;  // a second name of the file rather than a link
};

void PrintTo(const SameFileCase& c, std::ostream* os) {
  *os << c.what;
}

class SameFileTest : public TslTest, public ::testing::WithParamInterface<SameFileCase> {};

TEST_P(SameFileTest, IsAWrongCommandAndChangesNothing) {
  const SameFileCase& c = GetParam();
  // A folder below the scratch folder, so that ../game has somewhere to lead and the snapshot also
  // sees anything written beside it.
  fs::create_directory(dir.path() / "game");
  // The palette has to lie in the current directory to be the file the commands read; found in the
  // data directory, it would be a different file from the outputs named here.
  dir.Write("game/tesselo.pal", testing::ReadFileBytes(testing::BuildDir() / "tesselo.pal"));
  dir.Write("game/a.tsl", TileFileBytes(2, 2, {1, 2, 3, 4}));
  dir.Write("game/art.png", EncodeRgbPng(2, 2, std::vector<uint8_t>(12, 200)));
  dir.Write("game/sheet.png", EncodeRgbPng(4, 2, std::vector<uint8_t>(24, 90)));
  // Comes before the links are made, since link and target are names relative to game.
  fs::current_path(dir.path() / "game");
  if (!c.link.empty()) {
    if (c.hard) {
      // A hard link has no target path to resolve, so comparing resolved paths would miss it; the
      // identity of the file itself has to be compared.
      fs::create_hard_link(c.target, c.link);
    } else {
      fs::create_symlink(c.target, c.link);
    }
  }
  std::vector<std::string> args;
  for (std::string arg : c.args) {
    // No shell runs, so $PWD is expanded here, at the start of an argument only: substr(4) drops
    // those four characters and keeps /tesselo.pal.
    if (arg.rfind("$PWD", 0) == 0) arg = fs::current_path().string() + arg.substr(4);
    args.push_back(arg);
  }
  // Taken after the link is made, so the link is part of what must stay the same.
  const auto before = testing::SnapshotTree(dir.path());
  const TslRun run = Run(args);
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("one of the files read; name another to write"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(testing::SnapshotTree(dir.path()), before);
}

// sheet.png is 4 x 2, so slicing by 2x2 writes s1.tsl and s2.tsl. One slice row links the second
// of them, so checking the first output is not enough; the other links S1.TSL, which matches
// s1.tsl only when case is ignored. Both pass --force, which does not lift this refusal.
INSTANTIATE_TEST_SUITE_P(
    Commands, SameFileTest,
    ::testing::Values(
        SameFileCase{"palette_by_its_whole_path",
                     {"palette", "--format", "jasc", "-o", "$PWD/tesselo.pal"},
                     "",
                     ""},
        SameFileCase{"palette_from_the_folder_above",
                     {"palette", "--format", "jasc", "-o", "../game/tesselo.pal"},
                     "",
                     ""},
        SameFileCase{
            "palette_through_a_link", {"palette", "-o", "paint.pal"}, "paint.pal", "tesselo.pal"},
        SameFileCase{"palette_by_a_second_name",
                     {"palette", "-o", "paint.pal"},
                     "paint.pal",
                     "tesselo.pal",
                     true},
        SameFileCase{"png_over_its_tile_through_a_link",
                     {"png", "a.tsl", "-o", "pic.png"},
                     "pic.png",
                     "a.tsl"},
        SameFileCase{
            "png_over_the_palette", {"png", "a.tsl", "-o", "pal.png"}, "pal.png", "tesselo.pal"},
        SameFileCase{"import_over_its_picture",
                     {"import", "art.png", "-o", "art2.tsl"},
                     "art2.tsl",
                     "art.png"},
        SameFileCase{"sheet_over_a_tile", {"sheet", "s.png", "a.tsl"}, "s.png", "a.tsl", true},
        SameFileCase{"bas_over_a_tile", {"bas", "a.tsl", "-o", "game.bas"}, "game.bas", "a.tsl"},
        SameFileCase{"slice_over_its_picture",
                     {"slice", "sheet.png", "--size", "2x2", "-o", "s", "--force"},
                     "s2.tsl",
                     "sheet.png"},
        SameFileCase{"slice_over_the_palette",
                     {"slice", "sheet.png", "--size", "2x2", "-o", "s", "--force"},
                     "S1.TSL",
                     "tesselo.pal"}),
    [](const ::testing::TestParamInfo<SameFileCase>& info) { return info.param.what; });

// A file written elsewhere that happens to exist is no input: it is written.
TEST_F(TslTest, AnExistingOutputThatIsNoInputIsWritten) {
  dir.Write("a.tsl", TileFileBytes(2, 2, {1, 2, 3, 4}));
  dir.Write("b.tsl", TileFileBytes(1, 1, {9}));
  fs::create_symlink("b.tsl", "link.tsl");
  const TslRun run = Run({"bas", "a.tsl", "-o", "game.bas"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Not a picture, and in the way without --force: png replaces an existing output without asking.
  dir.Write("old.png", std::string("old"));
  EXPECT_EQ(Run({"png", "a.tsl", "-o", "old.png"}).status, 0);
  // The link is on the input side and leads to b.tsl, so old.png is still no input.
  EXPECT_EQ(Run({"png", "link.tsl", "-o", "old.png"}).status, 0);
}

struct NameCase {
  std::string what;
  std::vector<std::string> args;
  int status;
  std::string written;  // the file that must be there after, when status is 0
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.what;
}

class OutputNameTest : public TslTest, public ::testing::WithParamInterface<NameCase> {};

// Tiles and .bas files are opened by the editor's name rule, so they follow it whole; pictures
// and palettes follow only the plain rules.
TEST_P(OutputNameTest, TilesFollowTheEditorsRulePicturesThePlainOnes) {
  const NameCase& c = GetParam();
  dir.Write("a.tsl", TileFileBytes(2, 2, {1, 2, 3, 4}));
  dir.Write("pic.png", EncodeRgbPng(2, 2, std::vector<uint8_t>(12, 200)));
  const std::vector<std::string> before = dir.List();
  const TslRun run = Run(c.args);
  EXPECT_EQ(run.status, c.status) << run.err;
  if (c.status == 0) {
    EXPECT_TRUE(dir.Exists(c.written)) << c.written;
  } else {
    EXPECT_NE(run.err.find("is no name for a file"), std::string::npos) << run.err;
    EXPECT_EQ(dir.List(), before);
  }
}

// The bytes C5 91 are a UTF-8 letter outside code page 437, C3 B6 and C3 A9 letters inside it; the
// first is refused for tiles and .bas files and accepted for a PNG. Device names are refused for
// pictures too, whatever their case and with a second extension: Aux.x.png counts as Aux.
INSTANTIATE_TEST_SUITE_P(
    Names, OutputNameTest,
    ::testing::Values(
        NameCase{"import_letter_not_in_code_page_437",
                 {"import", "pic.png", "-o", "h\xC5\x91s\xC3\xA9g.tsl"},
                 2,
                 ""},
        NameCase{"import_letters_of_code_page_437",
                 {"import", "pic.png", "-o", "h\xC3\xB6s\xC3\xA9g.tsl"},
                 0,
                 "h\xC3\xB6s\xC3\xA9g.tsl"},
        NameCase{"import_device_name", {"import", "pic.png", "-o", "con.tsl"}, 2, ""},
        NameCase{"bas_device_name", {"bas", "a.tsl", "-o", "LPT1.bas"}, 2, ""},
        NameCase{"bas_letter_not_in_code_page_437", {"bas", "a.tsl", "-o", "\xC5\x91.bas"}, 2, ""},
        NameCase{"slice_prefix_not_in_code_page_437",
                 {"slice", "pic.png", "--size", "1x1", "-o", "\xC5\x91"},
                 2,
                 ""},
        NameCase{"png_second_extension", {"png", "a.tsl", "-o", "a.tsl.png"}, 0, "a.tsl.png"},
        NameCase{"png_version_in_name", {"png", "a.tsl", "-o", "tiles.v2.png"}, 0, "tiles.v2.png"},
        NameCase{"png_any_letters", {"png", "a.tsl", "-o", "h\xC5\x91.png"}, 0, "h\xC5\x91.png"},
        NameCase{"palette_two_dots", {"palette", "-o", "my.colours.gpl"}, 0, "my.colours.gpl"},
        NameCase{"png_device_name", {"png", "a.tsl", "-o", "nul.png"}, 2, ""},
        NameCase{"png_device_name_two_extensions", {"png", "a.tsl", "-o", "Aux.x.png"}, 2, ""},
        NameCase{"png_control_character", {"png", "a.tsl", "-o", "a\tb.png"}, 2, ""},
        NameCase{"sheet_windows_character", {"sheet", "a?.png", "a.tsl"}, 2, ""}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.what; });

}  // namespace
}  // namespace tesselo::tsl::test
