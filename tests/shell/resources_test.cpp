// The start-up resources: palette, interface pictures and the menu bar, and the files that are
// refused.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "shell/program.h"
#include "shell/shell_test_support.h"

namespace tesselo {
namespace {

// Reads the build directory's copy, never the scratch directory's, so a case can derive a spoiled
// file from an intact one even after the copy in the scratch directory is gone.
std::vector<uint8_t> Shipped(const std::string& name) {
  return testing::ReadFileBytes(testing::BuildDir() / name);
}

// The three colour bytes grow by different steps, so a swapped channel or a shifted entry shows
// up. The casts wrap at 256 and the top two bits are lost on loading: entry 10 has first byte 71,
// which must arrive as 71 & 63 = 7.
TEST(LoadPalette, SetsEveryEntryFromItsFirstThreeBytesKeepingSixBits) {
  testing::ScratchDir dir;
  std::vector<uint8_t> data(1024);
  for (int c = 0; c < 256; ++c) {
    data[4 * c] = static_cast<uint8_t>(c * 7 + 1);
    data[4 * c + 1] = static_cast<uint8_t>(c * 13 + 2);
    data[4 * c + 2] = static_cast<uint8_t>(c * 29 + 3);
    data[4 * c + 3] = static_cast<uint8_t>(255 - c);  // never read
  }
  // Overrides the pattern for the bar's colour with a plain red. Without this, entry 55 would
  // start with 386 wrapped to 130, which loads as 2, and the check at the end would fail.
  data[4 * 55] = 63;
  data[4 * 55 + 1] = 0;
  data[4 * 55 + 2] = 0;
  dir.Write("tesselo.pal", shelltest::ImageFileBytes(data));

  testing::TestProgram t;
  t.EnterGraphics();
  shell::LoadPalette(t.program);
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(::testing::Message() << "entry " << c);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(t.m.video.palette[3 * c + k], data[4 * c + k] & 63);
  }
  EXPECT_EQ(t.m.video.palette[3 * 55], 63);  // the bar turns red
}

TEST(LoadInterfacePictures, ReadsTheBackgroundAndTheFiveButtonsInOrder) {
  testing::ScratchDir dir;
  const char* buttons[] = {"tilebutt.tsl", "tilemove.tsl", "tilecol.tsl", "tilesize.tsl",
                           "tileed1.tsl"};
  // Pictures of our own, each telling itself apart by its pixels.
  dir.Write("bgpic.tsl", shelltest::TileFileBytes(20, 20, 200));
  // The pictures differ only in their fill, 210 to 214, so loading two of them in the wrong order
  // fails the comparison below.
  for (int i = 0; i < 5; ++i) {
    dir.Write(buttons[i], shelltest::TileFileBytes(20, 20, static_cast<uint8_t>(210 + i)));
  }
  testing::TestProgram t;
  t.EnterGraphics();
  shell::LoadInterfacePictures(t.program);
  const std::vector<uint8_t> background = shelltest::ImageData(dir.Read("bgpic.tsl"));
  EXPECT_TRUE(std::equal(background.begin(), background.end(), t.ed.BackgroundPicture.begin()));
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(buttons[i]);
    const std::vector<uint8_t> expected = shelltest::ImageData(dir.Read(buttons[i]));
    // The three-iterator std::equal below reads as many bytes from the button as the file has, so
    // the sizes must agree before it runs.
    ASSERT_EQ(expected.size(), t.ed.ButtonPictures[i].size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), t.ed.ButtonPictures[i].begin()));
  }
}

TEST(DrawMenuBar, TilesTheBackgroundAndDrawsTheBarWithItsTitles) {
  testing::ScratchDir dir;
  testing::TestProgram t;
  t.StartScreen();
  // The data starts with four bytes of width and height, then rows of 20 pixels. The pattern is
  // anchored at the top left of the screen, not below the bar: pixel (25, 43) is row 3, column 5,
  // at index 4 + 60 + 5 = 69.
  const std::vector<uint8_t> background = shelltest::ImageData(Shipped("bgpic.tsl"));
  for (int y = 12; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(t.Pixel(x, y), background[4 + (y % 20) * 20 + x % 20]) << x << ", " << y;
    }
  }
  for (int x = 0; x < 320; ++x) ASSERT_EQ(t.Pixel(x, 11), 51) << x;

  // Title ink only where the titles are, shaded 31 downwards; the bar itself is 55.
  auto ink_in = [&](int x1, int x2) {
    // Counts the pixels in rows 0 to 10 that are not bar colour, both columns included, and fails
    // on any whose colour is outside the title shades. The count lets callers demand some ink or
    // none.
    int ink = 0;
    for (int y = 0; y <= 10; ++y) {
      for (int x = x1; x <= x2; ++x) {
        const uint8_t c = t.Pixel(x, y);
        if (c != 55) {
          EXPECT_TRUE(c >= 23 && c <= 31) << "colour " << int(c) << " at " << x << ", " << y;
          ++ink;
        }
      }
    }
    return ink;
  };
  // First and last column of each title. Only the presence of ink is asked for, not an amount; the
  // stretches before, between and after that are checked below must have none.
  const std::pair<int, int> titles[] = {{6, 29}, {42, 65}, {78, 119}, {132, 161}, {294, 317}};
  for (const auto& [x1, x2] : titles) EXPECT_GT(ink_in(x1, x2), 0) << "title at " << x1;
  EXPECT_EQ(ink_in(0, 5), 0);
  EXPECT_EQ(ink_in(162, 293), 0);
  EXPECT_EQ(ink_in(318, 319), 0);
  for (int x = 0; x < 320; ++x) ASSERT_EQ(t.Pixel(x, 0), 55) << x;  // no glyph uses row 0
}

// Start-up files that must stop the program: each case breaks one of the shipped files.
struct BadResource {
  // Becomes the last part of the test's name, so it must be unique within the suite and hold only
  // letters, digits and underscores.
  const char* name;
  // Runs when the scratch directory already holds a full set of copies, and may skip the test
  // where the system lacks what it needs.
  std::function<void(const testing::ScratchDir&)> spoil;
  const char* message;  // "FILE: message" of the report; "" when the program must start
};

// googletest finds this by overload and prints the name on a failure instead of the raw bytes of
// the struct.
void PrintTo(const BadResource& c, std::ostream* os) {
  *os << c.name;
}

class StartUpResources : public ::testing::TestWithParam<BadResource> {};

TEST_P(StartUpResources, AreFatalWhenMissingOrMalformed) {
  testing::ScratchDir dir;
  shelltest::CopyShippedFiles(dir);
  GetParam().spoil(dir);
  // GTEST_SKIP inside the lambda returns from the lambda only, so the test has to stop itself here
  // or it would run with the file missing.
  if (IsSkipped()) return;
  // No data directory: only the scratch directory's files exist.
  shelltest::IsolatedProgram run("x", "");
  const int status = run.Run();
  const std::string message = GetParam().message;
  // The control case: it shows that the copied files are enough for a start, so each failure in
  // the other cases comes from the one file that was spoiled.
  if (message.empty()) {
    EXPECT_EQ(status, 0);
    EXPECT_EQ(run.Err(), "");
  } else {
    EXPECT_EQ(status, 1);
    // rfind with position 0 matches only at the beginning, which makes this a prefix test. The
    // address that follows is left open because its value is not what the test is about.
    EXPECT_EQ(run.Err().rfind("tesselo: " + message + " in module TESSELO  at address ", 0), 0u)
        << run.Err();
  }
}

// Deletes the scratch copy only. A name that does not exist is no error, since remove then just
// returns false.
void Remove(const testing::ScratchDir& dir, const char* name) {
  std::filesystem::remove(dir.path() / name);
}

// Changes the length in the header and the data together, so the file stays consistent and only
// its size is wrong. For 1023, bytes 5 and 6 become 0xFF and 0x03 and the file ends up 1030 bytes
// long; growth is filled with zeros. The file must already have its 7 header bytes.
std::vector<uint8_t> WithLength(std::vector<uint8_t> file, size_t data_length) {
  file[5] = static_cast<uint8_t>(data_length);
  file[6] = static_cast<uint8_t>(data_length >> 8);
  file.resize(7 + data_length, 0);
  return file;
}

// Always 404 data bytes, as many as a 20 x 20 picture has, so the length gives no reason to refuse
// it and only the dimensions can. A width of 168 bits is 21 pixels, and 21 x 19 = 399 fits; 80
// bits by 40 rows is exactly 400 pixels.
std::vector<uint8_t> BlockFile(int width_bits, int height) {
  std::vector<uint8_t> block(404, 3);
  block[0] = static_cast<uint8_t>(width_bits);
  block[1] = static_cast<uint8_t>(width_bits >> 8);
  block[2] = static_cast<uint8_t>(height);
  block[3] = 0;
  return shelltest::ImageFileBytes(block);
}

// Each case spoils one file, and the expected message names that file. A missing file, one that is
// not a regular file and one with the wrong contents give three different errors.
INSTANTIATE_TEST_SUITE_P(
    Files, StartUpResources,
    ::testing::Values(
        BadResource{"AllPresent", [](const testing::ScratchDir&) {}, ""},
        BadResource{"NoFont", [](const auto& d) { Remove(d, "fontdata.dat"); },
                    "fontdata.dat: File not found"},
        BadResource{"NoPalette", [](const auto& d) { Remove(d, "tesselo.pal"); },
                    "tesselo.pal: File not found"},
        BadResource{"NoBackground", [](const auto& d) { Remove(d, "bgpic.tsl"); },
                    "bgpic.tsl: File not found"},
        BadResource{"NoLastButton", [](const auto& d) { Remove(d, "tileed1.tsl"); },
                    "tileed1.tsl: File not found"},
        BadResource{"FontIsAFifo",
                    [](const auto& d) {
                      // The copy must go first, because a FIFO cannot be made under a name in use.
                      // Opening one for reading normally waits for a writer, so the start has to
                      // refuse it without hanging.
                      Remove(d, "fontdata.dat");
                      if (!testing::MakeFifo(d.path() / "fontdata.dat")) {
                        GTEST_SKIP() << "no FIFOs here";
                      }
                    },
                    "fontdata.dat: Path/File access error"},
        BadResource{"PaletteIsALinkToDevZero",
                    [](const auto& d) {
                      // Reading this device never reaches an end, so the program must refuse it
                      // instead of loading until the data runs out.
                      Remove(d, "tesselo.pal");
                      if (!testing::MakeLinkToDevice(d.path() / "tesselo.pal")) {
                        GTEST_SKIP() << "no links to devices here";
                      }
                    },
                    "tesselo.pal: Path/File access error"},
        BadResource{
            "ShortPalette",
            [](const auto& d) { d.Write("tesselo.pal", WithLength(Shipped("tesselo.pal"), 1023)); },
            "tesselo.pal: Bad file mode"},
        BadResource{
            "LongPalette",
            [](const auto& d) { d.Write("tesselo.pal", WithLength(Shipped("tesselo.pal"), 1025)); },
            "tesselo.pal: Bad file mode"},
        BadResource{"TruncatedPalette",
                    [](const auto& d) {
                      // Unlike ShortPalette, the header still promises the full length while only
                      // 893 data bytes follow it.
                      std::vector<uint8_t> file = Shipped("tesselo.pal");
                      file.resize(900);
                      d.Write("tesselo.pal", file);
                    },
                    "tesselo.pal: Bad file mode"},
        BadResource{
            "SmallButton",
            [](const auto& d) { d.Write("tilemove.tsl", shelltest::TileFileBytes(10, 10, 4)); },
            "tilemove.tsl: Bad file mode"},
        BadResource{"WideBackground",
                    [](const auto& d) { d.Write("bgpic.tsl", BlockFile(168, 19)); },
                    "bgpic.tsl: Bad file mode"},
        BadResource{"TallNarrowButton",
                    [](const auto& d) { d.Write("tilecol.tsl", BlockFile(80, 40)); },
                    "tilecol.tsl: Bad file mode"},
        BadResource{
            "ShortBackgroundData",
            [](const auto& d) { d.Write("bgpic.tsl", WithLength(Shipped("bgpic.tsl"), 403)); },
            "bgpic.tsl: Bad file mode"}),
    [](const auto& info) { return std::string(info.param.name); });

// A start-up file of the current directory that cannot be used as what it stands for (a tile
// saved under a button's name, say) is passed over for the shipped one, and the program says so
// once; a valid one stays the user's.
struct PassedOverCase {
  const char* name;
  std::function<void(const testing::ScratchDir&)> spoil;
  // Compared with the whole of standard error, line end included. Several files passed over share
  // one line, and each is named in the letter case it has on disk.
  const char* notice;  // the line on standard error; "" when nothing is passed over
};

void PrintTo(const PassedOverCase& c, std::ostream* os) {
  *os << c.name;
}

class PassedOverFiles : public ::testing::TestWithParam<PassedOverCase> {};

// What a start loaded.
struct Loaded {
  toolkit::FontTable font;
  std::array<uint8_t, 768> palette;
  device::BlockBuffer background;
  std::array<device::BlockBuffer, 5> buttons;
  // Compares member by member, so two starts are equal only if font, palette, background and all
  // five buttons agree.
  bool operator==(const Loaded&) const = default;
};

// Gathers the results into one value, so that two runs can be compared after the first program is
// gone.
Loaded LoadedBy(const shell::Program& p) {
  return {p.toolkit.Font, p.machine.video.palette, p.editor.BackgroundPicture,
          p.editor.ButtonPictures};
}

TEST_P(PassedOverFiles, GiveWayToTheShippedOnesWithOneNotice) {
  testing::ScratchDir dir;
  Loaded shipped;
  {
    // The scratch directory is still empty here, so everything comes from the build directory and
    // gives the reference. This run has to come before the spoiling.
    shelltest::IsolatedProgram run("x", "", {testing::BuildDir()});
    ASSERT_EQ(run.Run(), 0) << run.Err();
    shipped = LoadedBy(run.program);
  }
  GetParam().spoil(dir);
  if (IsSkipped()) return;
  shelltest::IsolatedProgram run("x", "", {testing::BuildDir()});
  EXPECT_EQ(run.Run(), 0) << run.Err();
  EXPECT_EQ(run.Err(), GetParam().notice);
  EXPECT_TRUE(LoadedBy(run.program) == shipped);
}

TEST(PassedOverFiles, AValidFileOfTheUsersIsStillUsed) {
  testing::ScratchDir dir;
  // One usable and one unusable picture side by side: the choice is made file by file, so passing
  // over the first button must not cost the user the second.
  dir.Write("tilemove.tsl", shelltest::TileFileBytes(20, 20, 211));
  dir.Write("tilebutt.tsl", shelltest::TileFileBytes(2, 2, 4));
  shelltest::IsolatedProgram run("x", "", {testing::BuildDir()});
  EXPECT_EQ(run.Run(), 0) << run.Err();
  EXPECT_EQ(run.Err(),
            "tesselo: tilebutt.tsl here is not a 20 x 20 picture (Bad file mode): the shipped one "
            "is used\n");
  const std::vector<uint8_t> own = shelltest::ImageData(dir.Read("tilemove.tsl"));
  EXPECT_TRUE(std::equal(own.begin(), own.end(), run.program.editor.ButtonPictures[1].begin()));
  const std::vector<uint8_t> button = shelltest::ImageData(Shipped("tilebutt.tsl"));
  EXPECT_TRUE(
      std::equal(button.begin(), button.end(), run.program.editor.ButtonPictures[0].begin()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, PassedOverFiles,
    ::testing::Values(
        PassedOverCase{"NoneOfTheUsers", [](const testing::ScratchDir&) {}, ""},
        PassedOverCase{"ValidCopiesOfTheShippedOnes",
                       [](const auto& d) { shelltest::CopyShippedFiles(d); }, ""},
        PassedOverCase{
            "ATileSavedAsAButton",
            [](const auto& d) { d.Write("TileButt.tsl", shelltest::TileFileBytes(16, 16, 4)); },
            "tesselo: TileButt.tsl here is not a 20 x 20 picture (Bad file mode): the "
            "shipped one is used\n"},
        PassedOverCase{"ABrokenPaletteAndBackground",
                       [](const auto& d) {
                         // Two unusable files in one start, for the joined notice with its plural
                         // ending.
                         d.Write("tesselo.pal", WithLength(Shipped("tesselo.pal"), 1023));
                         d.Write("bgpic.tsl", BlockFile(168, 19));
                       },
                       "tesselo: tesselo.pal here is not a palette (Bad file mode); bgpic.tsl here "
                       "is not a 20 x 20 picture (Bad file mode): the shipped ones are used\n"},
        PassedOverCase{
            "AFontCutShort",
            [](const auto& d) { d.Write("fontdata.dat", std::string_view("1, 2, 3\r\n")); },
            "tesselo: fontdata.dat here is not the program's font (Input past end of "
            "file): the shipped one is used\n"},
        PassedOverCase{"AFontThatIsAFifo",
                       [](const auto& d) {
                         // Nothing has to be removed first, as this suite starts from an empty
                         // scratch directory and finds the shipped font in the data directory.
                         if (!testing::MakeFifo(d.path() / "fontdata.dat")) {
                           GTEST_SKIP() << "no FIFOs here";
                         }
                       },
                       "tesselo: fontdata.dat here cannot be read (Path/File access error): the "
                       "shipped one is used\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The run's exit status for each way the program can end.
struct Ending {
  const char* name;
  const char* command_line;
  // Steps for the headless host, one per line. Running out of steps is a normal end with status 0,
  // so an empty script is valid.
  const char* script;
  int status;
};

void PrintTo(const Ending& c, std::ostream* os) {
  *os << c.name;
}

class RunStatus : public ::testing::TestWithParam<Ending> {};

TEST_P(RunStatus, TellsHowTheProgramEnded) {
  // Not used again, but it must live through the run, which would otherwise see the files of
  // whatever directory the tests were started in.
  testing::ScratchDir dir;
  testing::ProgramRun run = testing::RunProgram(GetParam().command_line, GetParam().script);
  EXPECT_EQ(run.status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, RunStatus,
    ::testing::Values(Ending{"Help", "/?", "", 0}, Ending{"ScriptUsedUp", "x", "wait 2", 0},
                      Ending{"NoMouseDriver", "x", "nomouse\nwait 2", 1},
                      Ending{"MissingTileIsNotFatal", "/t nothere", "key Esc\nwait 2", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// File > Exit, with a step left over that the run never takes.
TEST(RunStatus, FileExitEndsTheRunBeforeTheScriptIsUsedUp) {
  testing::ScratchDir dir;
  // Presses on the File title and moves down to Exit with the button still held; no release is
  // needed to choose it.
  testing::ProgramRun run = testing::RunProgram("x", "move 20 5\ndown left\nmove 20 88\nwait 50");
  EXPECT_EQ(run.status, 0);
  // A used-up script also ends with status 0, so only the untaken wait proves that Exit ended the
  // run.
  EXPECT_GT(run.test->host.steps_left(), 0u);
}

}  // namespace
}  // namespace tesselo
