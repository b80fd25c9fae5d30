// The main loop: which press on the menu bar opens what, and when the editor gets the buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "shell/program.h"
#include "shell/shell_test_support.h"

namespace tesselo {
namespace {

using shelltest::Shown;

// The start screen drawn, then the main loop run on a script until the script is used up.
class MainLoopTest : public ::testing::Test {
 protected:
  // Has to run before RunLoop or WhatIsShown, since t is null until then. The screen is copied
  // after the editor has opened, if it was asked for, so a later comparison with start means
  // "nothing changed since this point" in both cases.
  void Start(bool editor_open = false) {
    t = std::make_unique<testing::TestProgram>("", "x");
    t->StartScreen();
    if (editor_open) editor::OpenTileEditor(t->ed);
    start = t->Screen();
  }

  void RunLoop(std::string_view script) {
    t->Script(script);
    // MainLoop is left through this exception when the script runs out. Catching it here keeps the
    // program alive, so a test can look at the screen and state exactly as the last step left
    // them.
    try {
      shell::MainLoop(t->program);
    } catch (const platform::ProgramExit&) {
    }
  }

  Shown WhatIsShown() const { return shelltest::WhatIsShown(t->Screen()); }

  // Declared before t, so the directory exists before the program is made and is removed after the
  // program is gone. Tests can therefore write files into it before calling Start.
  testing::ScratchDir dir;
  std::unique_ptr<testing::TestProgram> t;
  std::vector<uint8_t> start;
};

// Coordinates are the mouse's: x runs to 640 across a screen of 320 pixels, so x 72 is pixel
// column 36, while y counts pixel rows directly.
struct BarPress {
  int x;
  int y;
  Shown shown;
};

// GoogleTest finds this by its name and signature and uses it to print the parameter in failure
// messages; without it the struct would appear as raw bytes.
void PrintTo(const BarPress& c, std::ostream* os) {
  *os << "(" << c.x << ", " << c.y << ")";
}

class MenuBarPress : public MainLoopTest, public ::testing::WithParamInterface<BarPress> {};

TEST_P(MenuBarPress, OpensTheTitleUnderThePointer) {
  const BarPress& c = GetParam();
  Start();
  // Letting go on the title leaves the menu open, so it is still on the screen when the script
  // ends and WhatIsShown can recognise it.
  RunLoop("move " + std::to_string(c.x) + " " + std::to_string(c.y) +
          "\ndown left\nup left\nwait 3");
  EXPECT_EQ(shelltest::ShownName(WhatIsShown()), shelltest::ShownName(c.shown));
  if (c.shown == Shown::kNothing) {
    EXPECT_EQ(t->Screen(), start);
  }
  // A press on the bar puts the text cursor where a later error report will start.
  EXPECT_EQ(t->m.text_row, c.y <= 10 ? 14 : 1);
  // The row depends on y alone: a press in the gap at x 71, y 5 moves the cursor to row 14
  // although nothing opens, while one at y 11 leaves it on row 1.
  EXPECT_EQ(t->m.text_column, 1);
}

// Both ends of each title are tried along with the columns just outside. File takes x 0 to 70,
// Edit 72 to 144 and Program 146 to 250, so the single columns 71, 145 and 251 between them belong
// to no title. Downwards the bar ends at y 10, which still opens a menu, while y 11 does not.
INSTANTIATE_TEST_SUITE_P(
    Titles, MenuBarPress,
    ::testing::Values(BarPress{0, 5, Shown::kFileMenu}, BarPress{70, 5, Shown::kFileMenu},
                      BarPress{71, 5, Shown::kNothing}, BarPress{72, 5, Shown::kEditMenu},
                      BarPress{144, 5, Shown::kEditMenu}, BarPress{145, 5, Shown::kNothing},
                      BarPress{146, 5, Shown::kProgramMenu}, BarPress{250, 5, Shown::kProgramMenu},
                      BarPress{251, 5, Shown::kNothing}, BarPress{252, 5, Shown::kNotice},
                      BarPress{332, 5, Shown::kNotice}, BarPress{333, 5, Shown::kNothing},
                      BarPress{559, 5, Shown::kNothing}, BarPress{560, 5, Shown::kNotice},
                      BarPress{640, 5, Shown::kNotice}, BarPress{20, 0, Shown::kFileMenu},
                      BarPress{20, 10, Shown::kFileMenu}, BarPress{20, 11, Shown::kNothing},
                      BarPress{100, 11, Shown::kNothing}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so the point (70, 5) becomes
      // "x70y5".
      return "x" + std::to_string(info.param.x) + "y" + std::to_string(info.param.y);
    });

TEST_F(MainLoopTest, TheRightButtonOnTheBarOpensNothing) {
  Start();
  // The first press is released and the second is still held when the script ends, so both
  // situations are covered.
  RunLoop("move 20 5\ndown right\nwait 2\nup right\nmove 100 5\ndown right\nwait 2");
  EXPECT_EQ(t->Screen(), start);
}

TEST_F(MainLoopTest, PressesBelowTheBarDoNothingBeforeTheEditorOpened) {
  Start();
  // Two distinct colours are set so that a painted cell would stand out. The press at (32, 28) is
  // on the spot that does take paint once the editor is open.
  t->ed.LeftColour = 40;
  t->ed.RightColour = 90;
  RunLoop("move 32 28\ndown left\ndown right\nwait 2\nup left\nmove 200 100\nwait 2");
  EXPECT_EQ(t->Screen(), start);
}

TEST_F(MainLoopTest, BothButtonsOnOneCellLeaveTheRightColour) {
  Start(/*editor_open=*/true);
  t->ed.LeftColour = 40;
  t->ed.RightColour = 90;
  // Grid cell (1, 1): HalfX 16, y 28. The dump shows the pass with the left button alone.
  RunLoop("move 32 28\ndown left\ndump left.dump\ndown right\nwait 1");
  // A dump holds one byte per pixel in rows of 320, so pixel (129, 26) is at 26 * 320 + 129 =
  // 8449. That pixel shows the colour of the grid cell under the mouse at (32, 28).
  EXPECT_EQ(shelltest::DumpPixels(dir, "left.dump")[26 * 320 + 129], 40);
  EXPECT_EQ(t->Pixel(129, 26), 90);
}

// Closing a menu by a press on the bar blocks the menus until the button is let go.
TEST_F(MainLoopTest, AMenuClosedOnTheBarStaysClosedWhileTheButtonIsHeld) {
  Start();
  // The first press opens the Edit menu and its release leaves it open; the second press closes it
  // and is held for the remaining passes. Without the block, that held button would count as a new
  // press on the title and open the menu again.
  RunLoop("move 100 5\ndown left\nup left\ndown left\nwait 4");
  EXPECT_EQ(t->Screen(), start);
  // Still set because the script ends with the button down.
  EXPECT_TRUE(t->tk.menu.MenuReopenBlock);
}

TEST_F(MainLoopTest, AMenuOpensAgainOnceTheButtonWasReleased) {
  Start();
  // The same steps as in the test above, but the button is let go after the menu has closed, which
  // lifts the block, so the third press opens the menu as usual.
  RunLoop("move 100 5\ndown left\nup left\ndown left\nwait 2\nup left\ndown left\nup left\nwait 2");
  EXPECT_EQ(shelltest::ShownName(WhatIsShown()), shelltest::ShownName(Shown::kEditMenu));
}

// A press on a title dragged down onto an item chooses it.
struct MenuChoice {
  const char* name;
  int x;
  int y;
  Shown shown;
};

void PrintTo(const MenuChoice& c, std::ostream* os) {
  *os << c.name;
}

class MenuItems : public MainLoopTest, public ::testing::WithParamInterface<MenuChoice> {};

TEST_P(MenuItems, RunTheirActions) {
  const MenuChoice& c = GetParam();
  Start();
  // Only y changes while the button is down, so the pointer drops from the title straight into its
  // own menu.
  RunLoop("move " + std::to_string(c.x) + " 5\ndown left\nmove " + std::to_string(c.x) + " " +
          std::to_string(c.y) + "\nup left\nwait 3");
  EXPECT_EQ(shelltest::ShownName(WhatIsShown()), shelltest::ShownName(c.shown));
  EXPECT_FALSE(t->ed.EditorActive);
  if (c.shown == Shown::kNothing) {
    EXPECT_EQ(t->Screen(), start);
  }
}

// Menu items are 9 rows apart with the first at y 16, so 16, 25, 34 and 43 are the first four
// items of Edit, and y 34 under Program is its third.
INSTANTIATE_TEST_SUITE_P(EditAndProgram, MenuItems,
                         ::testing::Values(MenuChoice{"UndoWithoutEditor", 100, 16,
                                                      Shown::kNothing},
                                           MenuChoice{"Cut", 100, 25, Shown::kNotice},
                                           MenuChoice{"Copy", 100, 34, Shown::kNotice},
                                           MenuChoice{"Paste", 100, 43, Shown::kNotice},
                                           MenuChoice{"FontWizard", 200, 34, Shown::kNotice}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainLoopTest, ProgramTileEditorOpensTheEditor) {
  Start();
  RunLoop("move 200 5\ndown left\nmove 200 16\nup left\nwait 2");
  EXPECT_TRUE(t->ed.EditorActive);
  const std::vector<uint8_t> soon = testing::ReadFileBytes(testing::BuildDir() / "soon.tsl");
  // A tile file has 7 bytes of header and 4 bytes of width and height before its pixels, so byte
  // 11 is the tile's first pixel. Finding it on the screen shows that soon.tsl was loaded when no
  // tile was named.
  EXPECT_EQ(t->Pixel(129, 26), soon[11]);
}

TEST_F(MainLoopTest, EditUndoPutsBackThePreviewOfTheLastSnapshot) {
  Start(/*editor_open=*/true);
  const uint8_t original = t->Pixel(129, 26);
  // The colour must differ from what the pixel already shows: 77 normally, 78 if the pixel is 77.
  // Otherwise painting would change nothing and the undo could not be observed.
  t->ed.LeftColour = original == 77 ? 78 : 77;
  RunLoop(
      "move 32 28\ndown left\nup left\ndump painted.dump\n"
      "move 100 5\ndown left\nmove 100 16\nup left\nwait 2");
  // Proves that the click did paint. If it had been ignored, the pixel would still have its
  // original colour at the end and the check below would pass without any undo.
  EXPECT_EQ(shelltest::DumpPixels(dir, "painted.dump")[26 * 320 + 129], t->ed.LeftColour);
  EXPECT_EQ(t->Pixel(129, 26), original);
}

struct ProggerTileCase {
  const char* name;
  bool editor_open;
  const char* tile_on_disk;  // "" for none
  const char* expected;
};

void PrintTo(const ProggerTileCase& c, std::ostream* os) {
  *os << c.name;
}

class ProgramProgger : public MainLoopTest,
                       public ::testing::WithParamInterface<ProggerTileCase> {};

TEST_P(ProgramProgger, AppendsTheLoaderNamingTheCurrentTile) {
  const ProggerTileCase& c = GetParam();
  // Written before Start, because the editor looks for its tile as it opens.
  if (*c.tile_on_disk != '\0') dir.Write(c.tile_on_disk, shelltest::TileFileBytes(4, 4, 1));
  Start(c.editor_open);
  // Row 25 is the second item of the Program menu. It asks for a name, and the "pg" typed here
  // gains the extension .bas.
  RunLoop("move 200 5\ndown left\nmove 200 25\nup left\ntype pg\nkey Enter\nwait 2");
  ASSERT_TRUE(dir.Exists("pg.bas"));
  const std::vector<uint8_t> bytes = dir.Read("pg.bas");
  const std::string text(bytes.begin(), bytes.end());
  // The search includes both quotation marks, so the whole file name has to match and not just its
  // end.
  EXPECT_NE(text.find(std::string("BLOAD \"") + c.expected + "\", VARPTR"), std::string::npos)
      << text;
  // The entry box must be gone as well, with what it covered put back.
  EXPECT_EQ(t->Screen(), start);
}

INSTANTIATE_TEST_SUITE_P(Tiles, ProgramProgger,
                         ::testing::Values(ProggerTileCase{"EditorClosed", false, "", "mytile.tsl"},
                                           ProggerTileCase{"EditorOpen", true, "", "soon.tsl"},
                                           ProggerTileCase{"SpelledAsOnDisk", true, "SOON.TSL",
                                                           "SOON.TSL"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tile file the Progger's note names, from what the user last did.
struct TileFileCase {
  const char* name;
  const char* file_name;
  bool editor_active;
  const char* tile_name;
  const char* on_disk;  // "" for none
  const char* expected;
};

void PrintTo(const TileFileCase& c, std::ostream* os) {
  *os << c.name;
}

class ProggerTileFile : public ::testing::TestWithParam<TileFileCase> {};

TEST_P(ProggerTileFile, PrefersTheFileMenuNameThenTheStartTile) {
  const TileFileCase& c = GetParam();
  testing::ScratchDir dir;
  if (*c.on_disk != '\0') dir.Write(c.on_disk, shelltest::TileFileBytes(2, 2, 1));
  testing::TestProgram t;
  // ProggerTileFile is called directly here, without a start screen or main loop, so just the
  // tables are set up and the three editor fields are filled by hand.
  shell::InitTables(t.program);
  t.ed.FileName = c.file_name;
  t.ed.EditorActive = c.editor_active;
  t.ed.TileName = c.tile_name;
  EXPECT_EQ(shell::ProggerTileFile(t.program), c.expected);
}

// A name loses what follows its dot and gets .tsl, so "house.bmp" gives "house.tsl"; if a file of
// that name exists in other letter case, its spelling on disk is used, as with HOUSE.TSL. The
// start tile counts only while the File menu name is empty, and an open editor without either name
// gives soon.tsl. With the editor closed and no File menu name, the answer is mytile.tsl whatever
// is on disk.
INSTANTIATE_TEST_SUITE_P(
    Names, ProggerTileFile,
    ::testing::Values(
        TileFileCase{"FileMenuName", "house", true, "FOO", "", "house.tsl"},
        TileFileCase{"FileMenuNameCut", "house.bmp", true, "FOO", "", "house.tsl"},
        TileFileCase{"FileMenuNameOnDisk", "house", true, "", "HOUSE.TSL", "HOUSE.TSL"},
        TileFileCase{"StartTile", "", true, "FOO", "foo.tsl", "foo.tsl"},
        TileFileCase{"StartTileWithDot", "", true, "FOO.TSL", "", "FOO.tsl"},
        TileFileCase{"EditorWithoutName", "", true, "", "", "soon.tsl"},
        TileFileCase{"NoEditor", "", false, "soon", "", "mytile.tsl"},
        TileFileCase{"NoEditorIgnoresDisk", "", false, "soon", "soon.tsl", "mytile.tsl"},
        // A name no file may have never stands in the user's program.
        TileFileCase{"StartTileWithALineEnd", "", true, "A\nPRINT", "", "mytile.tsl"},
        TileFileCase{"StartTileWithAQuote", "", true, "A\"B", "", "mytile.tsl"},
        TileFileCase{"StartTileRefusedFileMenuNameTaken", "ok", true, "A\nB", "", "ok.tsl"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tesselo
