// No command writes over what it reads or a file of another kind: an output that names an input
// or lacks the extension of what is written is a wrong command line, and the disk stays as it
// was, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/faulty_files.h"
#include "tsl/png_codec.h"
#include "tsl_fixture.h"

namespace tesselo::tsl::test {
namespace {

// Runs commands in a small folder and checks both sides of the rule for output names. A refused
// name must give status 2, the expected first line on standard error, nothing on standard output
// and an unchanged folder; a fitting name must give status 0 and the file. Each OutputCase pairs a
// command line with its message, and OutputRefusalTest writes the same files before each one. The
// last test runs its commands in one folder, where later ones read what earlier ones wrote, so
// their order matters.
struct OutputCase {
  // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores, as GoogleTest demands.
  std::string what;
  std::vector<std::string> args;
  std::string message;  // the first line of standard error
};

void PrintTo(const OutputCase& c, std::ostream* os) {
  *os << c.what;
}

// The start of the message for a name the name rule refuses.
const char kBadName[] = "is no name for a file";

// TslTest is already a GoogleTest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class OutputRefusalTest : public TslTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(OutputRefusalTest, IsAWrongCommandAndChangesNothing) {
  const OutputCase& c = GetParam();
  dir.Write("a.tsl", TileFileBytes(2, 2, {1, 2, 3, 4}));
  dir.Write("b.tsl", TileFileBytes(1, 1, {9}));
  dir.Write("art.png", EncodeRgbPng(2, 2, std::vector<uint8_t>(12, 200)));
  // A tile under a picture's name: the cases that read it show that the clash is found by name,
  // whatever the file holds.
  dir.Write("X.PNG", TileFileBytes(1, 1, {7}));
  dir.Write("mine.pal", PaletteFileBytes({}));
  const auto before = testing::SnapshotTree(dir.path());
  const TslRun run = Run(c.args);
  EXPECT_EQ(run.status, 2);
  // Without a line feed, find gives npos and substr takes the whole text.
  const std::string first_line = run.err.substr(0, run.err.find('\n'));
  // This compares the text, not the pointers. For these cases the phrase must follow the closing
  // quote of the name, still on the first line. With the name "a\nb.tsl" that holds only if the
  // line feed in the name does not reach the message as it is, since it would cut the line before
  // the phrase.
  if (c.message == kBadName) {
    EXPECT_NE(first_line.find("\" " + std::string(kBadName)), std::string::npos) << run.err;
  } else {
    EXPECT_EQ(first_line, c.message) << run.err;
  }
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(testing::SnapshotTree(dir.path()), before);
}

// Names clash even when spelled differently: "./x.png" is "X.PNG", and "sub/../MINE.tsl" is
// "mine.tsl". Outputs and inputs that the command line leaves out count too: "png X.PNG" would
// write "X.png", and palette without --palette reads "tesselo.pal". Where a name both lacks the
// right extension and names an input, as in "png a.tsl -o a.tsl", the message about the extension
// is the one expected.
INSTANTIATE_TEST_SUITE_P(
    Commands, OutputRefusalTest,
    ::testing::Values(
        OutputCase{"sheet_without_its_output",
                   {"sheet", "a.tsl", "b.tsl", "--columns", "4"},
                   "tsl sheet: the file to write must end in .png, not \"a.tsl\""},
        OutputCase{"sheet_over_a_tile_spelled_otherwise",
                   {"sheet", "./x.png", "a.tsl", "X.PNG"},
                   "tsl sheet: \"./x.png\" is one of the files read; name another to write"},
        OutputCase{"sheet_over_its_palette",
                   {"sheet", "p.png", "a.tsl", "--palette", "p.png"},
                   "tsl sheet: \"p.png\" is one of the files read; name another to write"},
        OutputCase{"png_over_its_tile",
                   {"png", "a.tsl", "-o", "a.tsl"},
                   "tsl png: the file to write must end in .png, not \"a.tsl\""},
        OutputCase{"png_of_a_tile_named_png",
                   {"png", "X.PNG"},
                   "tsl png: \"X.png\" is one of the files read; name another to write"},
        OutputCase{"png_without_extension",
                   {"png", "a.tsl", "-o", "picture"},
                   "tsl png: the file to write must end in .png, not \"picture\""},
        OutputCase{"import_over_its_picture",
                   {"import", "art.png", "-o", "art.png"},
                   "tsl import: the file to write must end in .tsl, not \"art.png\""},
        OutputCase{"import_over_its_palette",
                   {"import", "art.png", "-o", "mine.tsl", "--palette", "sub/../MINE.tsl"},
                   "tsl import: \"mine.tsl\" is one of the files read; name another to write"},
        OutputCase{"import_to_a_bare_extension",
                   {"import", "art.png", "-o", ".tsl"},
                   "tsl import: the file to write must end in .tsl, not \".tsl\""},
        OutputCase{"bas_over_a_tile",
                   {"bas", "a.tsl", "b.tsl", "-o", "b.tsl"},
                   "tsl bas: the file to write must end in .bas, not \"b.tsl\""},
        OutputCase{"bas_to_a_text_file",
                   {"bas", "a.tsl", "-o", "game.txt"},
                   "tsl bas: the file to write must end in .bas, not \"game.txt\""},
        OutputCase{"bas_over_a_tile_named_bas",
                   {"bas", "t.bas", "-o", "T.bas"},
                   "tsl bas: \"T.bas\" is one of the files read; name another to write"},
        OutputCase{"palette_over_its_palette",
                   {"palette", "--format", "jasc", "-o", "tesselo.pal"},
                   "tsl palette: \"tesselo.pal\" is one of the files read; name another to "
                   "write"},
        OutputCase{"palette_over_the_palette_given",
                   {"palette", "-o", "mine.pal", "--palette", "mine.pal"},
                   "tsl palette: \"mine.pal\" is one of the files read; name another to write"},
        OutputCase{"palette_format_and_ending_disagree",
                   {"palette", "--format", "gpl", "-o", "mine.hex"},
                   "tsl palette: the file to write must end in .gpl, not \"mine.hex\""},
        OutputCase{"palette_ending_unknown",
                   {"palette", "-o", "colours.txt"},
                   "tsl palette: name a .gpl, .pal (JASC), .hex or .png file, or the format "
                   "with --format"},
        OutputCase{"png_refused_character",
                   {"png", "a.tsl", "-o", "a*b.png"},
                   "tsl png: \"a*b.png\" is no name for a file: none of \\ : \" * ? < > | or "
                   "blanks at the ends; no control character; no \"-\" first; no device name "
                   "such as CON"},
        OutputCase{"png_leading_dash", {"png", "a.tsl", "-o", "-rf.png"}, kBadName},
        OutputCase{"png_leading_blank", {"png", "a.tsl", "-o", " a.png"}, kBadName},
        OutputCase{"import_line_end", {"import", "art.png", "-o", "a\nb.tsl"}, kBadName},
        // A drive is where a Windows path starts ("c:game.bas" is one there), never after a folder.
        OutputCase{"bas_drive", {"bas", "a.tsl", "-o", "sub/c:game.bas"}, kBadName},
        OutputCase{
            "slice_prefix_refused", {"slice", "art.png", "--size", "1x1", "-o", "a+"}, kBadName},
        OutputCase{"palette_png_to_standard_output",
                   {"palette", "--format", "png"},
                   "tsl palette: name the PNG to write with -o FILE.png"}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return info.param.what; });

TEST_F(TslTest, OutputsOfTheRightKindAreWritten) {
  dir.Write("a.tsl", TileFileBytes(2, 2, {1, 2, 3, 4}));
  std::filesystem::create_directory(dir.path() / "web");
  // The order carries data: the first command makes A.PNG, import turns it into b.TSL, and bas and
  // slice then read those. The endings mix upper and lower case to show that case does not matter
  // in them.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"png", "a.tsl", "-o", "A.PNG"},
           {"sheet", "s.Png", "a.tsl"},
           {"import", "A.PNG", "-o", "b.TSL"},
           {"bas", "a.tsl", "b.TSL", "-o", "game.BAS"},
           {"palette", "-o", "p.Gpl"},
           {"png", "a.tsl", "-o", "web/caf\xC3\xA9.png"},
           {"slice", "A.PNG", "--size", "1x1", "-o", "web/s_-"}}) {
    SCOPED_TRACE(args[0]);
    const TslRun run = Run(args);
    EXPECT_EQ(run.status, 0) << run.err;
    // The place of the output differs: sheet names it first, and slice takes a prefix to which a
    // number and ".tsl" are added, so "web/s_-" gives "web/s_-1.tsl". The other commands here have
    // it last.
    const std::string written = args[0] == "sheet"   ? args[1]
                                : args[0] == "slice" ? args.back() + "1.tsl"
                                                     : args.back();
    EXPECT_TRUE(dir.Exists(written)) << written;
  }
  // The tile went out to A.PNG and came back, so equal bytes show that its pixels 1, 2, 3, 4 and
  // its size survived both conversions.
  EXPECT_EQ(dir.Read("b.TSL"), dir.Read("a.tsl"));
}

}  // namespace
}  // namespace tesselo::tsl::test
