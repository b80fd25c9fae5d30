// Start-up: tables and defaults, the welcome box, and the switches that open a tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "shell/program.h"
#include "shell/shell_test_support.h"
#include "support/counting_files.h"
#include "support/printers.h"

namespace tesselo {
namespace {

TEST(InitTables, FillsTheMenusAndTheEditorDefaults) {
  testing::TestProgram t;
  t.ed.TileName = "other";
  t.ed.ToolMode = editor::GridMode::kFill;
  t.ed.TileWidth = t.ed.TileHeight = 5;
  shell::InitTables(t.program);
  const toolkit::MenuState& menu = t.tk.menu;
  EXPECT_EQ(menu.FileItems,
            (std::vector<std::string>{"New", "Load...", "Save", "Save As...", "Close", "Info...",
                                      "Options...", "Print...", "Exit"}));
  EXPECT_EQ(menu.EditItems, (std::vector<std::string>{"Undo", "Cut", "Copy", "Paste"}));
  EXPECT_EQ(menu.ProgramItems, (std::vector<std::string>{"Tile Editor", "Progger", "Font Wizard"}));
  EXPECT_EQ(t.ed.ToolMode, editor::GridMode::kPaint);
  EXPECT_EQ(t.ed.TileWidth, 16);
  EXPECT_EQ(t.ed.TileHeight, 16);
  EXPECT_EQ(t.ed.TileName, "soon");
}

TEST(StartUp, ReadsTheCurrentDirectoryOnceForAllItsFiles) {
  testing::ScratchDir dir;
  // A picture of the user's, in a letter case of its own, stands in for the shipped one.
  dir.Write("BGPIC.TSL", shelltest::TileFileBytes(20, 20, 200));
  auto files = std::make_unique<testing::CountingFiles>(platform::DefaultDataDirectories());
  const testing::CountingFiles& counting = *files;
  testing::TestProgram t(std::move(files), "", "x");
  shell::StartUp(t.program);
  const std::vector<uint8_t> mine = shelltest::ImageData(dir.Read("BGPIC.TSL"));
  EXPECT_TRUE(std::equal(mine.begin(), mine.end(), t.ed.BackgroundPicture.begin()));
  EXPECT_EQ(counting.listings, 1);
}

struct WelcomeCase {
  const char* command_line;
  bool welcome;
};

void PrintTo(const WelcomeCase& c, std::ostream* os) {
  *os << "\"" << c.command_line << "\"";
}

class WelcomeBox : public ::testing::TestWithParam<WelcomeCase> {};

TEST_P(WelcomeBox, ShowsOnlyForAnEmptyCommandLine) {
  testing::ScratchDir dir;
  // The script ends while the program waits: in the welcome box, or in the main loop.
  testing::ProgramRun run = testing::RunProgram(GetParam().command_line, "");
  ASSERT_EQ(run.status, 0);
  const testing::TestProgram& t = *run.test;
  const auto& background = t.ed.BackgroundPicture;
  for (const auto& [x, y] : {std::pair{45, 165}, std::pair{275, 100}}) {
    SCOPED_TRACE(::testing::Message() << "pixel (" << x << ", " << y << ")");
    if (GetParam().welcome) {
      EXPECT_EQ(t.Pixel(x, y), 54);
    } else {
      EXPECT_EQ(t.Pixel(x, y), background[4 + (y % 20) * 20 + x % 20]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CommandLines, WelcomeBox,
                         ::testing::Values(WelcomeCase{"", true}, WelcomeCase{"   ", true},
                                           WelcomeCase{"x", false}, WelcomeCase{"/?x", false}));

TEST(WelcomeBox, AKeyClosesItAndRestoresTheStartScreen) {
  testing::ScratchDir dir;
  testing::ProgramRun closed = testing::RunProgram("", "key Esc\nwait 3");
  testing::ProgramRun plain = testing::RunProgram("x", "");
  EXPECT_EQ(closed.test->Screen(), plain.test->Screen());
}

// A tile the test puts on disk for a switch to load.
struct TileOnDisk {
  const char* file;
  int width;
  int height;
  uint8_t colour;
};

enum class Loaded { kNone, kWritten, kSoon, kBlank };

struct SwitchCase {
  const char* command_line;
  std::optional<TileOnDisk> tile;
  shell::StartSwitch start_mode;
  Loaded loaded;
  bool progger;
};

std::ostream& operator<<(std::ostream& os, const SwitchCase& c) {
  return os << "\"" << c.command_line << "\"";
}

class Switches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(Switches, OpenTheToolTheyName) {
  const SwitchCase& c = GetParam();
  testing::ScratchDir dir;
  if (c.tile)
    dir.Write(c.tile->file,
              shelltest::TileFileBytes(c.tile->width, c.tile->height, c.tile->colour));
  // Types a .bas name for a Progger, or closes the error box of a missing tile.
  testing::ProgramRun run = testing::RunProgram(c.command_line, "type pg\nkey Enter\nwait 3");
  ASSERT_EQ(run.status, 0);
  const testing::TestProgram& t = *run.test;

  EXPECT_EQ(t.program.StartMode, c.start_mode);
  EXPECT_EQ(dir.Exists("pg.bas"), c.progger);
  EXPECT_EQ(t.ed.EditorActive, c.loaded != Loaded::kNone);
  switch (c.loaded) {
    case Loaded::kNone:
      break;
    case Loaded::kWritten:
      EXPECT_EQ(t.ed.TileWidth, c.tile->width);
      EXPECT_EQ(t.ed.TileHeight, c.tile->height);
      EXPECT_EQ(t.Pixel(129, 26), c.tile->colour);
      EXPECT_EQ(t.Pixel(128 + c.tile->width, 25 + c.tile->height), c.tile->colour);
      // The tile ends at its width.
      if (c.tile->width < 20) {
        EXPECT_EQ(t.Pixel(129 + c.tile->width, 26), 0);
      }
      break;
    case Loaded::kSoon: {
      const std::vector<uint8_t> soon = testing::ReadFileBytes(testing::BuildDir() / "soon.tsl");
      EXPECT_EQ(t.ed.TileWidth, soon[7] / 8);
      EXPECT_EQ(t.ed.TileHeight, soon[9]);
      EXPECT_EQ(t.Pixel(129, 26), soon[11]);
      break;
    }
    case Loaded::kBlank:
      EXPECT_EQ(t.ed.TileWidth, 16);
      EXPECT_EQ(t.ed.TileHeight, 16);
      for (int y = 26; y <= 45; ++y) {
        for (int x = 129; x <= 148; ++x) ASSERT_EQ(t.Pixel(x, y), 0) << x << ", " << y;
      }
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, Switches,
    ::testing::Values(
        SwitchCase{"/t FOO", TileOnDisk{"foo.tsl", 5, 7, 100}, shell::StartSwitch::kTileEditor,
                   Loaded::kWritten, false},
        SwitchCase{"/T   foo  ", TileOnDisk{"FOO.TSL", 3, 9, 101}, shell::StartSwitch::kTileEditor,
                   Loaded::kWritten, false},
        SwitchCase{"/tileed foo.tsl", TileOnDisk{"foo.tsl", 6, 3, 120},
                   shell::StartSwitch::kTileEditor, Loaded::kWritten, false},
        SwitchCase{"/TileEd Foo.bmp", TileOnDisk{"Foo.tsl", 20, 20, 7},
                   shell::StartSwitch::kTileEditor, Loaded::kWritten, false},
        // Both tests match; the later one takes the name from the 9th character.
        SwitchCase{"/tileedxoo", TileOnDisk{"oo.tsl", 2, 2, 9}, shell::StartSwitch::kTileEditor,
                   Loaded::kWritten, false},
        SwitchCase{"/t caf\xC3\xA9", TileOnDisk{"caf\xC3\xA9.tsl", 3, 3, 12},
                   shell::StartSwitch::kTileEditor, Loaded::kWritten, false},
        SwitchCase{"/tabc", TileOnDisk{"bc.tsl", 4, 4, 33}, shell::StartSwitch::kTileEditor,
                   Loaded::kWritten, false},
        SwitchCase{"/t", std::nullopt, shell::StartSwitch::kTileEditor, Loaded::kSoon, false},
        SwitchCase{"/tools", std::nullopt, shell::StartSwitch::kTileEditor, Loaded::kBlank, false},
        SwitchCase{"/progger", std::nullopt, shell::StartSwitch::kProgger, Loaded::kNone, true},
        SwitchCase{"/PROGGER", std::nullopt, shell::StartSwitch::kProgger, Loaded::kNone, true},
        SwitchCase{"  /Proggerxyz  ", std::nullopt, shell::StartSwitch::kProgger, Loaded::kNone,
                   true},
        SwitchCase{"/prog", std::nullopt, shell::StartSwitch::kNone, Loaded::kNone, false},
        SwitchCase{"hello /t x", std::nullopt, shell::StartSwitch::kNone, Loaded::kNone, false},
        SwitchCase{"/? x", std::nullopt, shell::StartSwitch::kNone, Loaded::kNone, false}));

TEST(Switches, TheProggerStartedByTheSwitchNamesThePlaceholderTile) {
  testing::ScratchDir dir;
  testing::ProgramRun run = testing::RunProgram("/progger", "type pg\nkey Enter\nwait 1");
  ASSERT_TRUE(dir.Exists("pg.bas"));
  const std::vector<uint8_t> bytes = dir.Read("pg.bas");
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("BLOAD \"mytile.tsl\", VARPTR(Array(0))"), std::string::npos) << text;
  // The Progger put back what it covered: the start screen.
  testing::ProgramRun plain = testing::RunProgram("x", "");
  EXPECT_EQ(run.test->Screen(), plain.test->Screen());
}

// The first pause of a run only calibrates, wherever it comes: in the welcome box when there is
// one, else in the first notice. Every poll of the headless host takes 1 ms of virtual time, so
// the run's time shows whether a notice waited its 500 ms.
struct FirstPauseRow {
  const char* name;
  const char* command_line;
  int notices;         // Help notices opened, each closed by a key
  double at_least_ms;  // the run's virtual time
  double below_ms;
};

void PrintTo(const FirstPauseRow& row, std::ostream* os) {
  *os << row.name;
}

class FirstPause : public ::testing::TestWithParam<FirstPauseRow> {};

TEST_P(FirstPause, OnlyCalibratesWhereverItComes) {
  const FirstPauseRow& row = GetParam();
  testing::ScratchDir dir;
  // The welcome box closes on a key; a key closes each notice after its pause.
  std::string script = std::string(row.command_line).empty() ? "key q\n" : "";
  for (int i = 0; i < row.notices; ++i) script += "move 600 5\ndown left\nup left\nkey x\n";
  script += "wait 2";
  const testing::ProgramRun run = testing::RunProgram(row.command_line, script);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.test->tk.PauseCalibrated);
  const double took = run.test->host.NowMilliseconds();
  EXPECT_GE(took, row.at_least_ms);
  EXPECT_LT(took, row.below_ms);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FirstPause,
    ::testing::Values(FirstPauseRow{"WelcomeBoxThenANoticeThatWaits", "", 1, 500, 600},
                      FirstPauseRow{"ArgumentThenANoticeThatCalibrates", "x", 1, 0, 110},
                      FirstPauseRow{"EditorSwitchThenANoticeThatCalibrates", "/t soon", 1, 0, 110},
                      FirstPauseRow{"ArgumentThenTwoNoticesTheSecondWaits", "x", 2, 500, 610}),
    [](const ::testing::TestParamInfo<FirstPauseRow>& info) {
      return std::string(info.param.name);
    });

// A start name that is only an extension is refused, not taken for the hidden file ".tsl".
TEST(Switches, AStartNameWithoutABaseIsRefused) {
  testing::ScratchDir dir;
  dir.Write(".tsl", shelltest::TileFileBytes(3, 3, 40));
  const std::vector<uint8_t> hidden = dir.Read(".tsl");
  testing::ProgramRun run = testing::RunProgram("/t .x", "key Esc\nwait 2");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.test->ed.TileWidth, 16) << "the hidden file was loaded";
  EXPECT_EQ(dir.Read(".tsl"), hidden);
}

// A device name is no tile: "Bad file name", whatever the system, and nothing is read.
TEST(Switches, AStartNameThatIsADeviceIsRefused) {
  testing::ScratchDir dir;
  dir.Write("nul.tsl", shelltest::TileFileBytes(3, 3, 40));
  testing::ProgramRun run = testing::RunProgram("/t NUL", "key Esc\nwait 2");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.test->ed.TileWidth, 16) << "nul.tsl was loaded";
}

// A line end in the start tile's name must not become a line of the user's program: the name
// is refused when the editor opens, and the Progger's note names the placeholder.
TEST(Switches, AStartTileNameWithALineEndNeverReachesTheBasicText) {
  testing::ScratchDir dir;
  testing::ProgramRun run =
      testing::RunProgram("/t x\nPRINT \"gotcha\"",
                          "key Esc\nwait 2\nmove 200 5\ndown left\nmove 200 25\nup left\n"
                          "type pg\nkey Enter\nwait 1");
  ASSERT_TRUE(dir.Exists("pg.bas"));
  const std::vector<uint8_t> bytes = dir.Read("pg.bas");
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.find("GOTCHA"), std::string::npos) << text;
  EXPECT_NE(text.find("BLOAD \"mytile.tsl\", VARPTR(Array(0))"), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 23) << text;
  EXPECT_EQ(dir.List(), std::vector<std::string>{"pg.bas"});
}

}  // namespace
}  // namespace tesselo
