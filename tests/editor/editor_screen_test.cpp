// The editor screen: palette, grid and outline, tool frame, start tile, undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/screen.h"
#include "editor/editor.h"
#include "editor/editor_fixture.h"
#include "support/printers.h"

namespace tesselo::editor::test {
namespace {

// The start tile as shipped: its pixels in a 20 x 20 square, 0 outside the tile.
std::vector<uint8_t> ShippedStartTile() {
  // The offsets follow the layout the fixture writes: 7 bytes of file header, the width in bits at
  // 7, the height at 9 and pixels from 11. A width field of 128 gives 16 pixels.
  const std::vector<uint8_t> file = testing::ReadFileBytes(testing::BuildDir() / "soon.tsl");
  const int w = (file[7] | (file[8] << 8)) / 8;
  const int h = file[9] | (file[10] << 8);
  // The square has the size of the Preview, so the two can be compared directly; a smaller tile
  // leaves zeros to its right and below.
  std::vector<uint8_t> square(400, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) square[y * 20 + x] = file[11 + y * w + x];
  }
  return square;
}

using EditorScreenTest = EditorTest;

TEST_F(EditorScreenTest, SwatchesSitInTheirSquaresWithGapsBetween) {
  struct Row {
    int colour, x1, y1, x2, y2;
  };
  // Colours run 8 to a row, 5 pixels apart: colour c starts at x = 266 + 5 * (c % 8), y = 26 + 5 *
  // (c / 8). Colour 100 is column 4 of row 12, hence (286, 86).
  const std::vector<Row> rows = {{0, 266, 26, 269, 29},
                                 {7, 301, 26, 304, 29},
                                 {8, 266, 31, 269, 34},
                                 {100, 286, 86, 289, 89},
                                 {255, 301, 181, 304, 184}};
  OpenTileEditor(ed);
  for (const Row& r : rows) {
    SCOPED_TRACE("colour " + std::to_string(r.colour));
    // The loops reach one pixel beyond the swatch on each side, so the gaps around it are checked
    // as well.
    for (int y = r.y1 - 1; y <= r.y2 + 1; ++y) {
      for (int x = r.x1 - 1; x <= r.x2 + 1; ++x) {
        const bool inside = x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
        ASSERT_EQ(t.Pixel(x, y), inside ? r.colour : 0) << "at (" << x << ", " << y << ")";
      }
    }
  }
}

TEST_F(EditorScreenTest, ReopeningDrawsTheSamePaletteAndLoadsTheStartTileAgain) {
  OpenTileEditor(ed);
  const std::vector<uint8_t> first = Region(t.Screen(), 261, 21, 309, 189);
  const std::vector<uint8_t> loaded = Preview();
  // The Preview and the tool are changed between the two openings; otherwise the test would pass
  // even if the second one reset nothing.
  PaintPattern();
  ed.ToolMode = GridMode::kFill;
  OpenTileEditor(ed);
  EXPECT_EQ(Region(t.Screen(), 261, 21, 309, 189), first);
  EXPECT_EQ(Preview(), loaded);
  EXPECT_EQ(ed.ToolMode, GridMode::kPaint);
}

TEST_F(EditorScreenTest, OutlineFollowsTheTileSizeAndWipesTheOldOne) {
  struct Row {
    int16_t w, h;
    int x2, y2;
  };
  // Each size is drawn over the one before, so a smaller outline must wipe a larger one.
  const std::vector<Row> rows = {
      {20, 20, 114, 126}, {1, 1, 19, 31}, {16, 16, 94, 106}, {10, 12, 64, 86}, {1, 20, 19, 126}};
  OpenTileEditor(ed);
  EXPECT_TRUE(GridLinesWithOutline(94, 106));  // the start tile is 16 x 16
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.w) + " x " + std::to_string(r.h));
    SetSize(r.w, r.h);
    EXPECT_TRUE(GridLinesWithOutline(r.x2, r.y2));
  }
}

TEST_F(EditorScreenTest, ChosenToolFrameMarksThePaintCell) {
  struct Line {
    int x1, y1, x2, y2, colour;
  };
  // The frame has two colours, 24 at the top and left, 29 at the right and bottom. The first two
  // lines stop a pixel short because the corners (19, 169) and (10, 178) belong to the second
  // colour.
  const std::vector<Line> lines = {{10, 169, 18, 169, 24},
                                   {10, 169, 10, 177, 24},
                                   {19, 169, 19, 178, 29},
                                   {10, 178, 19, 178, 29}};
  OpenTileEditor(ed);
  for (const Line& l : lines) {
    for (int y = l.y1; y <= l.y2; ++y) {
      for (int x = l.x1; x <= l.x2; ++x) {
        ASSERT_EQ(t.Pixel(x, y), l.colour) << "at (" << x << ", " << y << ")";
      }
    }
  }
}

TEST_F(EditorScreenTest, BackgroundCoversEverythingBelowTheStrip) {
  // Taken before the editor opens, to show that opening leaves the top 20 rows alone.
  const std::vector<uint8_t> strip = Region(t.Screen(), 0, 0, 319, 19);
  OpenTileEditor(ed);
  EXPECT_EQ(Region(t.Screen(), 0, 0, 319, 19), strip);
  // Points that no panel covers show the background picture's pixel.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 20}, {200, 150}, {319, 199}}) {
    // The picture is 20 x 20 and repeats from the screen's corner; the 4 skips its block header.
    // Point (200, 150) falls on column 0 of row 10, which is byte 204.
    EXPECT_EQ(t.Pixel(x, y), ed.BackgroundPicture[4 + (y % 20) * 20 + x % 20])
        << "at (" << x << ", " << y << ")";
  }
}

TEST_F(EditorScreenTest, OpeningLoadsTheStartTileAndTakesTheFirstSnapshot) {
  const std::vector<uint8_t> start_tile = ShippedStartTile();
  // The three names must all lead to the same tile: the plain name, an empty one, and one with
  // leading spaces and the extension.
  for (const std::string name : {"soon", "", "  soon.tsl"}) {
    SCOPED_TRACE("TileName \"" + name + "\"");
    ed.TileName = name;
    // Set anew for each name, so that the return to painting is tested every time while the two
    // colours must survive the opening.
    ed.ToolMode = GridMode::kPick;
    ed.LeftColour = 40;
    ed.RightColour = 41;
    OpenTileEditor(ed);
    EXPECT_TRUE(ed.EditorActive);
    EXPECT_EQ(ed.ToolMode, GridMode::kPaint);
    EXPECT_EQ(ed.TileWidth, 16);
    EXPECT_EQ(ed.TileHeight, 16);
    EXPECT_EQ(Preview(), start_tile);
    for (int j = 1; j <= 20; ++j) {
      for (int i = 1; i <= 20; ++i) {
        // Cells count from 1 and the tile's pixels from 0, hence the two subtractions.
        ASSERT_EQ(Cell(i, j), start_tile[(j - 1) * 20 + (i - 1)]) << "cell " << i << ", " << j;
      }
    }
    const std::vector<uint8_t> undo(ed.UndoBlock.begin(), ed.UndoBlock.end());
    // The header reads 160 bits by 20 rows: the snapshot holds the whole 20 x 20 Preview, not just
    // the 16 x 16 tile.
    EXPECT_EQ(std::vector<uint8_t>(undo.begin(), undo.begin() + 4),
              (std::vector<uint8_t>{0xA0, 0x00, 0x14, 0x00}));
    EXPECT_EQ(std::vector<uint8_t>(undo.begin() + 4, undo.end()), start_tile);
    // The colour boxes show the colours the buttons kept.
    EXPECT_EQ(Region(t.Screen(), 216, 174, 235, 184), std::vector<uint8_t>(20 * 11, 40));
    EXPECT_EQ(Region(t.Screen(), 237, 174, 256, 184), std::vector<uint8_t>(20 * 11, 41));
  }
  // Checked after the last pass, whose name came in with spaces and an extension.
  EXPECT_EQ(ed.TileName, "soon");  // cut and trimmed by the load
}

TEST_F(EditorScreenTest, UndoPutsBackTheSnapshotAsOftenAsAsked) {
  OpenTileEditor(ed);
  const std::vector<uint8_t> opened = t.Screen();
  PaintPattern();
  UndoTile(ed);
  // Compares the full screen, so undo has to restore the grid cells along with the Preview.
  EXPECT_EQ(t.Screen(), opened);
  PaintPattern();
  UndoTile(ed);
  // The second undo in a row shows that the snapshot is not used up by the first.
  UndoTile(ed);
  EXPECT_EQ(t.Screen(), opened);
}

TEST_F(EditorScreenTest, UndoBeforeTheEditorOpenedDoesNothing) {
  const std::vector<uint8_t> before = t.Screen();
  // The fixture has drawn only the start-up screen, so no snapshot has been taken yet.
  UndoTile(ed);
  EXPECT_EQ(t.Screen(), before);
}

TEST_F(EditorScreenTest, RedrawGridShowsPreviewPixelsOutsideTheTile) {
  OpenTileEditor(ed);
  // Both pixels are written straight into the Preview, so the grid can show them only if
  // RedrawGrid reads the Preview, including the part outside the tile.
  device::SetPixel(t.m, int16_t{148}, int16_t{45}, 99);  // cell (20, 20), outside 16 x 16
  device::SetPixel(t.m, int16_t{129}, int16_t{26}, 98);  // cell (1, 1)
  RedrawGrid(ed);
  EXPECT_EQ(Cell(20, 20), 99);
  EXPECT_EQ(Cell(1, 1), 98);
  EXPECT_TRUE(GridLinesWithOutline(94, 106));
}

TEST_F(EditorScreenTest, MissingStartTileIsReportedAndLeavesABlankTile) {
  ed.TileName = "NOPE";
  // The steps have to be queued before the call, since the box comes up inside OpenTileEditor: the
  // first step dumps the screen with the box on it, then Esc closes it.
  t.Script("dump box.bin\nkey Esc\nwait 2\n");
  OpenTileEditor(ed);
  EXPECT_TRUE(ed.EditorActive);
  EXPECT_EQ(ed.TileWidth, 16);
  EXPECT_EQ(ed.TileHeight, 16);
  EXPECT_EQ(Preview(), std::vector<uint8_t>(400, 0));
  EXPECT_TRUE(GridLinesWithOutline(94, 106));
  // A dump equal to the final screen would mean that nothing had been shown and taken away in
  // between.
  EXPECT_NE(DumpedScreen(dir, "box.bin"), t.Screen()) << "no error box was shown";
}

TEST(EditorStartTest, MissingTileOnTheCommandLineKeepsTheProgramRunning) {
  testing::ScratchDir dir;
  testing::ProgramRun run = testing::RunProgram("/t NOPE", "key Esc\nwait 3\n");
  EXPECT_EQ(run.status, 0);
  // The run keeps the program object after its end, so its state and last screen can still be
  // examined.
  const Editor& ed = run.test->ed;
  EXPECT_TRUE(ed.EditorActive);
  EXPECT_EQ(ed.TileWidth, 16);
  EXPECT_EQ(ed.TileHeight, 16);
  EXPECT_EQ(Region(run.test->Screen(), 129, 26, 148, 45), std::vector<uint8_t>(400, 0));
}

TEST(EditorStartTest, ProgramMenuOpensAnEditorThatPicksAndPaints) {
  testing::ScratchDir dir;
  // Pointer x is in driver units, two to a screen pixel, while y is the same in both. Thus 533, 32
  // is screen pixel (266, 32), inside the swatch of colour 8, and 40, 50 is (20, 50), inside cell
  // (2, 5).
  const char* script =
      "key Esc\nwait 1\n"                              // the welcome box
      "move 180 5\ndown left\nmove 180 16\nup left\n"  // Program > Tile Editor
      "move 533 32\ndown left\nup left\n"              // colour 8 from the palette
      "move 40 50\ndown left\nup left\n";              // cell (2, 5)
  testing::ProgramRun run = testing::RunProgram("", script);
  EXPECT_EQ(run.status, 0);
  const Editor& ed = run.test->ed;
  EXPECT_TRUE(ed.EditorActive);
  EXPECT_EQ(ed.LeftColour, 8);
  // Cell (2, 5) stands for the Preview pixel one to the right of and four below (129, 26).
  EXPECT_EQ(run.test->Pixel(130, 30), 8);
  // The same cell in the grid, all 16 of its pixels.
  EXPECT_EQ(Region(run.test->Screen(), 20, 47, 23, 50), std::vector<uint8_t>(16, 8));
}

}  // namespace
}  // namespace tesselo::editor::test
