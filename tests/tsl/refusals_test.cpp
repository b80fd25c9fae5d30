// What tsl refuses: each refusal names the file and the problem, fails with status 1 (2 for a
// wrong command line) and writes nothing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tsl/palette.h"
#include "tsl/png_codec.h"
#include "tsl_fixture.h"

namespace tesselo::tsl::test {
namespace {

// Runs command lines that must fail and checks the status, one line of standard error and the list
// of files left behind. RefusalTest fills its scratch folder in the constructor with good inputs
// and broken ones; a Refusal row then picks some of them by name, so the rows depend on those
// names and contents. The test lists the folder before and after the run and expects no
// difference. Two plain TslTest cases follow, for a write that fails and for the help texts.
struct Refusal {
  std::string what;
  std::vector<std::string> args;
  int status;
  std::string message;  // a line of standard error
};

// GoogleTest finds this by argument lookup and prints the row's name on a failure instead of the
// bytes of the struct.
void PrintTo(const Refusal& row, std::ostream* os) {
  *os << row.what;
}

class RefusalTest : public TslTest, public ::testing::WithParamInterface<Refusal> {
 protected:
  // Only the files written here: no data directory.
  RefusalTest() : TslTest({}) {
    Palette grey;
    for (size_t i = 0; i < grey.size(); ++i) {
      grey[i] = Rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
    }
    dir.Write("ok.tsl", TileFileBytes(2, 2, {1, 2, 3, 4}));
    dir.Write("big.tsl", TileFileBytes(20, 20, std::vector<uint8_t>(400, 5)));
    dir.Write("house.tsl", With500());
    // 21 x 20 indices, one column over the limit; tall.png is one row over it, with 1 x 21 x 3 =
    // 63 bytes of RGB, so both kinds of PNG are covered.
    dir.Write("wide.png", EncodeIndexedPng(21, 20, std::vector<uint8_t>(420, 1), grey, {}));
    dir.Write("tall.png", EncodeRgbPng(1, 21, std::vector<uint8_t>(63, 9)));
    // Exactly the largest size, 20 x 20 x 3 = 1200 bytes, so the rows using it can fail only for a
    // reason other than the size.
    dir.Write("fits.png", EncodeRgbPng(20, 20, std::vector<uint8_t>(1200, 9)));
    dir.Write("text.png", std::string("not a picture at all"));
    // Bytes 5 and 6 are read as a little-endian length: 'a' and 'n' are 0x61 and 0x6E, giving
    // 0x6E61 = 28257, the number in the expected message.
    dir.Write("notile.tsl", std::string("\x89PNG and more"));
    std::vector<uint8_t> damaged = EncodeRgbPng(4, 4, std::vector<uint8_t>(48, 1));
    // The closing IEND chunk takes 12 bytes, so cutting 30 also reaches the chunk before it, while
    // the signature at the front still says PNG.
    damaged.resize(damaged.size() - 30);
    dir.Write("damaged.png", damaged);
    // The length field 0x00, 0x02 is little-endian 512, half of the 1024 a palette needs.
    dir.Write("short.pal", std::vector<uint8_t>{0xFD, 0, 0, 0, 0, 0x00, 0x02, 1, 2});
  }

  static std::vector<uint8_t> With500() {
    std::vector<uint8_t> bytes = TileFileBytes(20, 20, std::vector<uint8_t>(400, 1));
    // The file really holds 500 bytes after the 7-byte header, and 0xF4, 0x01 says 0x01F4 = 500,
    // so length and content agree and the refusal rests on the 404 limit (4 + 20 x 20) alone.
    bytes.resize(7 + 500);
    bytes[5] = 0xF4;
    bytes[6] = 0x01;
    return bytes;
  }
};

TEST_P(RefusalTest, NamesTheFileAndWritesNothing) {
  const Refusal& r = GetParam();
  const std::vector<std::string> before = dir.List();
  const TslRun run = Run(r.args);
  EXPECT_EQ(run.status, r.status);
  // The added newline makes the message run to the end of its line, but other lines may surround
  // it: the two sheet rows with bad tiles check different lines of the same run.
  EXPECT_NE(run.err.find(r.message + "\n"), std::string::npos) << run.err;
  EXPECT_EQ(dir.List(), before);
}

// The rows also fix which fault wins: import_too_wide passes a bad palette as well, and
// import_too_tall has none to find, yet both report the size.
INSTANTIATE_TEST_SUITE_P(
    Commands, RefusalTest,
    ::testing::Values(
        Refusal{"import_too_wide",
                {"import", "wide.png", "-o", "x.tsl", "--palette", "short.pal"},
                1,
                "tsl: wide.png: 21 x 20 pixels, larger than a tile can be (at most 20 x 20)"},
        Refusal{"import_too_tall",
                {"import", "tall.png", "-o", "x.tsl"},
                1,
                "tsl: tall.png: 1 x 21 pixels, larger than a tile can be (at most 20 x 20)"},
        Refusal{"import_not_a_png",
                {"import", "text.png", "-o", "x.tsl"},
                1,
                "tsl: text.png: not a PNG file"},
        Refusal{"import_damaged_png",
                {"import", "damaged.png", "-o", "x.tsl"},
                1,
                "tsl: damaged.png: damaged PNG file: the file ends early"},
        Refusal{"import_missing_file",
                {"import", "gone.png", "-o", "x.tsl"},
                1,
                "tsl: gone.png: no such file"},
        Refusal{"import_missing_palette",
                {"import", "fits.png", "-o", "x.tsl"},
                1,
                "tsl: tesselo.pal: no palette in the current directory or the data directory; "
                "name one with --palette"},
        Refusal{"png_missing_palette",
                {"png", "ok.tsl"},
                1,
                "tsl: tesselo.pal: no palette in the current directory or the data directory; "
                "name one with --palette"},
        Refusal{"png_palette_given_is_missing",
                {"png", "ok.tsl", "--palette", "mine.pal"},
                1,
                "tsl: mine.pal: no such file"},
        Refusal{"png_not_a_palette",
                {"png", "ok.tsl", "--palette", "short.pal"},
                1,
                "tsl: short.pal: not a palette file: data length 512 is not 1024 bytes"},
        Refusal{"png_not_a_tile",
                {"png", "house.tsl"},
                1,
                "tsl: house.tsl: not a tile file: data length 500 is more than 404 bytes"},
        Refusal{"png_png_for_a_tile",
                {"png", "notile.tsl", "-o", "x.png"},
                1,
                "tsl: notile.tsl: not a tile file: data length 28257 is more than 404 bytes"},
        Refusal{"sheet_with_a_bad_tile",
                {"sheet", "s.png", "ok.tsl", "house.tsl", "gone.tsl"},
                1,
                "tsl: s.png: not written: 2 of 3 tiles cannot be read"},
        Refusal{"sheet_names_each_bad_tile",
                {"sheet", "s.png", "ok.tsl", "house.tsl", "gone.tsl"},
                1,
                "tsl: gone.tsl: no such file"},
        Refusal{"import_without_output",
                {"import", "fits.png"},
                2,
                "tsl import: name the tile file to write with -o OUT.tsl"},
        Refusal{"bad_scale",
                {"png", "ok.tsl", "--scale", "0"},
                2,
                "tsl png: --scale wants a whole number from 1 to 64, not \"0\""},
        Refusal{"bad_transparent",
                {"png", "ok.tsl", "--transparent=256"},
                2,
                "tsl png: --transparent wants a whole number from 0 to 255, not \"256\""},
        Refusal{"unknown_option",
                {"info", "--colour", "ok.tsl"},
                2,
                "tsl info: unknown option --colour"},
        Refusal{"option_without_value", {"png", "ok.tsl", "-o"}, 2, "tsl png: -o wants a value"},
        Refusal{"unknown_command", {"tile", "ok.tsl"}, 2, "tsl: no command \"tile\""},
        Refusal{"no_command", {}, 2, "Usage: tsl COMMAND ARGUMENTS..."},
        Refusal{"sheet_without_tiles",
                {"sheet", "s.png"},
                2,
                "tsl sheet: name the PNG to write and at least one tile"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.what; });

TEST_F(TslTest, AWriteThatFailsIsReportedAndLeavesNoFile) {
  dir.Write("ok.tsl", TileFileBytes(2, 2, {1, 2, 3, 4}));
  const TslRun run = Run({"png", "ok.tsl", "-o", "no/where.png"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tsl: no/where.png: cannot write: no such directory\n");
  // Neither the output nor a temporary file may be left.
  EXPECT_EQ(dir.List(), std::vector<std::string>{"ok.tsl"});
}

TEST_F(TslTest, EveryCommandHasHelp) {
  for (const std::string command : {"info", "png", "import", "sheet", "slice", "bas", "palette"}) {
    SCOPED_TRACE(command);
    const TslRun run = Run({command, "--help"});
    EXPECT_EQ(run.status, 0);
    // rfind from position 0 is a starts-with test; the space after the command keeps a longer name
    // from matching.
    EXPECT_EQ(run.out.rfind("Usage: tsl " + command + " ", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
  }
  const TslRun overview = Run({"--help"});
  EXPECT_EQ(overview.status, 0);
  for (const std::string command : {"info", "png", "import", "sheet", "slice", "bas", "palette"}) {
    EXPECT_NE(overview.out.find("\n  " + command + " "), std::string::npos) << command;
  }
}

}  // namespace
}  // namespace tesselo::tsl::test
