// Presses below the menu bar: painting, picking, filling, palette picks and the tool row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/screen.h"
#include "editor/editor.h"
#include "editor/editor_fixture.h"
#include "support/printers.h"

namespace tesselo::editor::test {
namespace {

// Sends single presses straight to EditorLeftClick and EditorRightClick, without a script, and
// checks the screen and the editor's fields afterwards. Grid, Preview and colour boxes are all
// read back from screen pixels, so the tests rest on fixed geometry. Cell (i, j) fills columns 5i
// + 10 to 5i + 13 and rows 5j + 22 to 5j + 25, and its Preview pixel is (128 + i, 25 + j).
// ToolMode decides what a press on the grid does, and a left press on the tool row can change it.
enum class Button { kLeft, kRight };

// The pointer has twice the screen's horizontal resolution, so HalfX moves in steps of 0.5 and
// doubling it gives a whole number: 19.5 becomes x 39.
void Press(Editor& ed, Button button, float half_x, int16_t y) {
  const auto x = static_cast<int16_t>(2 * half_x);
  if (button == Button::kLeft) {
    EditorLeftClick(ed, x, y, half_x);
  } else {
    EditorRightClick(ed, x, y, half_x);
  }
}

std::string Describe(Button button, float half_x, int y) {
  return std::string(button == Button::kLeft ? "left" : "right") + " at HalfX " +
         std::to_string(half_x) + ", y " + std::to_string(y);
}

class PaintingTest : public EditorTest {
 protected:
  // The two colours differ, so a result shows which button acted.
  PaintingTest() {
    OpenTileEditor(ed);
    ed.LeftColour = 40;
    ed.RightColour = 41;
  }
};

TEST_F(PaintingTest, PaintChangesOnlyTheCellUnderThePointerAndItsPreviewPixel) {
  struct Row {
    Button button;
    float half_x;
    int16_t y;
    int i, j;  // the cell painted
  };
  // A press on a line counts for the cell to its left or above it. Cell (1, 1) is drawn in columns
  // 15 to 18 and rows 27 to 30, yet 19.5 and 31 still belong to it, and (20, 32) is the first
  // point of cell (2, 2).
  const std::vector<Row> rows = {
      {Button::kLeft, 15, 27, 1, 1},    {Button::kLeft, 19.5f, 27, 1, 1},
      {Button::kLeft, 19.5f, 31, 1, 1}, {Button::kRight, 20, 32, 2, 2},
      {Button::kLeft, 94, 106, 16, 16}, {Button::kRight, 52, 61, 8, 7},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Describe(r.button, r.half_x, r.y));
    const int16_t colour = r.button == Button::kLeft ? ed.LeftColour : ed.RightColour;
    // The expected screen is built from the one before the press, so a change anywhere else also
    // fails.
    std::vector<uint8_t> expected = t.Screen();
    for (int y = 5 * r.j + 22; y <= 5 * r.j + 25; ++y) {
      for (int x = 5 * r.i + 10; x <= 5 * r.i + 13; ++x)
        expected[y * 320 + x] = static_cast<uint8_t>(colour);
    }
    expected[(25 + r.j) * 320 + 128 + r.i] = static_cast<uint8_t>(colour);
    Press(ed, r.button, r.half_x, r.y);
    EXPECT_EQ(t.Screen(), expected);
    // The hit position is the top left corner of the cell's drawing, not the pointer: a press at
    // (19.5, 31) gives (15, 27).
    EXPECT_EQ(ed.HitCellX, 5 * r.i + 10);
    EXPECT_EQ(ed.HitCellY, 5 * r.j + 22);
    // The first three rows paint the same cell with the same button. A new colour each time makes
    // every press show, where a repeated colour would hide one that was ignored.
    ++ed.LeftColour;
    ++ed.RightColour;
  }
}

TEST_F(PaintingTest, BothButtonsOnOneCellLeaveTheRightColour) {
  for (GridMode mode : {GridMode::kPaint, GridMode::kFill}) {
    SCOPED_TRACE(::testing::PrintToString(mode));
    ed.ToolMode = mode;
    Press(ed, Button::kLeft, 40, 50);
    Press(ed, Button::kRight, 40, 50);
    EXPECT_EQ(Cell(6, 5), 41);
    EXPECT_EQ(t.Pixel(134, 30), 41);
  }
}

TEST_F(PaintingTest, PressesOutsideTheTileDoNothingInAnyMode) {
  struct Row {
    float half_x;
    int16_t y;
  };
  // A 10 x 10 tile: columns up to HalfX 64, rows up to y 76.
  const std::vector<Row> rows = {{65, 47}, {64.5f, 30}, {20, 77}, {14.5f, 30}, {20, 26}};
  // The outline is at 5 * 10 + 14 = 64 and 5 * 10 + 26 = 76. A press at 64.5 must already miss, so
  // HalfX is not rounded to 64 here, unlike in the palette.
  SetSize(10, 10);
  for (GridMode mode : {GridMode::kPick, GridMode::kPaint, GridMode::kFill}) {
    ed.ToolMode = mode;
    for (const Row& r : rows) {
      for (Button button : {Button::kLeft, Button::kRight}) {
        SCOPED_TRACE(Describe(button, r.half_x, r.y) + ", " + ::testing::PrintToString(mode));
        const std::vector<uint8_t> before = t.Screen();
        Press(ed, button, r.half_x, r.y);
        EXPECT_EQ(t.Screen(), before);
        EXPECT_EQ(ed.LeftColour, 40);
        EXPECT_EQ(ed.RightColour, 41);
      }
    }
  }
  // The last column and row of the tile still answer.
  ed.ToolMode = GridMode::kPaint;
  // This point lies on the outline's bottom right corner, which counts for cell (10, 10).
  Press(ed, Button::kLeft, 64, 76);
  EXPECT_EQ(Cell(10, 10), 40);
}

TEST_F(PaintingTest, FillColoursTheWholePreviewWhateverTheTileSize) {
  SetSize(4, 4);
  ed.ToolMode = GridMode::kFill;
  Press(ed, Button::kLeft, 16, 28);
  EXPECT_EQ(Preview(), std::vector<uint8_t>(400, 40));
  for (int j = 1; j <= 20; ++j) {
    for (int i = 1; i <= 20; ++i) ASSERT_EQ(Cell(i, j), 40) << "cell " << i << ", " << j;
  }
  // Fill must leave the lines alone: for a 4 x 4 tile the outline stays at 34 and 46, although
  // cells on both sides of it are coloured.
  EXPECT_TRUE(GridLinesWithOutline(34, 46));
}

TEST_F(PaintingTest, PickReadsTheScreenUnderThePointerGridLinesIncluded) {
  struct Row {
    Button button;
    float half_x;
    int16_t y;
    int expected;  // a cell's colour is -1: read from the Preview
  };
  const std::vector<Row> rows = {
      {Button::kLeft, 19, 28, 21},     // the line between cells (1, 1) and (2, 1)
      {Button::kRight, 30, 36, 21},    // the line below cell (3, 2)
      {Button::kLeft, 94, 50, 26},     // the outline's right side
      {Button::kRight, 50, 106, 26},   // the outline's bottom side
      {Button::kLeft, 16.5f, 28, -1},  // inside cell (1, 1)
  };
  PaintPattern();
  ed.ToolMode = GridMode::kPick;
  for (const Row& r : rows) {
    SCOPED_TRACE(Describe(r.button, r.half_x, r.y));
    const std::vector<uint8_t> before = t.Screen();
    // The expected colour of a cell is read before the press, from the Preview pixel of cell (1,
    // 1).
    const int expected = r.expected >= 0 ? r.expected : t.Pixel(129, 26);
    Press(ed, r.button, r.half_x, r.y);
    const int16_t picked = r.button == Button::kLeft ? ed.LeftColour : ed.RightColour;
    EXPECT_EQ(picked, expected);
    const int box_x = r.button == Button::kLeft ? 216 : 237;
    EXPECT_EQ(t.Pixel(box_x, 174), expected);
    // The colour boxes start at column 216 and do change, so only columns 0 to 200 are compared.
    EXPECT_EQ(Region(t.Screen(), 0, 0, 200, 199), Region(before, 0, 0, 200, 199));
  }
  // A picked line colour paints like any other.
  ed.ToolMode = GridMode::kPaint;
  // The last right press in the table picked 26 from the outline, so that is the colour the right
  // button now paints.
  Press(ed, Button::kRight, 16, 28);
  EXPECT_EQ(Cell(1, 1), 26);
}

TEST_F(PaintingTest, PalettePicksRoundHalfColumnsToEven) {
  struct Row {
    Button button;
    float half_x;
    int expected;
  };
  // Second swatch row: colour 8 at columns 266-269, a gap at 270, colour 9 from 271.
  const std::vector<Row> rows = {{Button::kLeft, 266.5f, 8},  {Button::kLeft, 269.5f, 0},
                                 {Button::kLeft, 271.5f, 9},  {Button::kRight, 266.5f, 8},
                                 {Button::kRight, 269.5f, 0}, {Button::kRight, 271.5f, 9}};
  // Halves go to the even column: 266.5 reads 266, 269.5 reads 270 and 271.5 reads 272. The gap at
  // 270 therefore picks colour 0 instead of leaving the old colour.
  for (const Row& r : rows) {
    SCOPED_TRACE(Describe(r.button, r.half_x, 32));
    // No row expects 77, so it shows both that the pressed button's colour was replaced and that
    // the other one was left alone.
    ed.LeftColour = 77;
    ed.RightColour = 77;
    Press(ed, r.button, r.half_x, 32);
    EXPECT_EQ(r.button == Button::kLeft ? ed.LeftColour : ed.RightColour, r.expected);
    EXPECT_EQ(r.button == Button::kLeft ? ed.RightColour : ed.LeftColour, 77);
    EXPECT_EQ(Region(t.Screen(), 216, 174, 235, 184),
              std::vector<uint8_t>(220, static_cast<uint8_t>(ed.LeftColour)));
    EXPECT_EQ(Region(t.Screen(), 237, 174, 256, 184),
              std::vector<uint8_t>(220, static_cast<uint8_t>(ed.RightColour)));
  }
}

TEST_F(PaintingTest, LeftPressOnTheToolRowNamesTheCellAndRunsItsTool) {
  struct Row {
    float half_x;
    int16_t y;
    int16_t cell_x, cell_y;
    GridMode mode;  // ToolMode afterwards
  };
  // Tool cells are 10 columns wide and 10 rows high, named by their top left corner. The point
  // (19.5, 178) is the far end of the cell at (10, 169), so the half column is not rounded up into
  // the next one.
  const std::vector<Row> rows = {{20, 170, 20, 169, GridMode::kPick},
                                 {10, 179, 10, 179, GridMode::kFill},
                                 {19.5f, 178, 10, 169, GridMode::kPaint},
                                 {109, 188, 100, 179, GridMode::kPaint},
                                 {59.5f, 188, 50, 179, GridMode::kPaint}};
  for (const Row& r : rows) {
    SCOPED_TRACE(Describe(Button::kLeft, r.half_x, r.y));
    // Set again for each row, because the Pick and Fill rows change the mode.
    ed.ToolMode = GridMode::kPaint;
    Press(ed, Button::kLeft, r.half_x, r.y);
    EXPECT_EQ(ed.HitCellX, r.cell_x);
    EXPECT_EQ(ed.HitCellY, r.cell_y);
    EXPECT_EQ(ed.ToolMode, r.mode);
  }
}

TEST_F(PaintingTest, RightPressOnTheToolRowDoesNothing) {
  // Neither value is a tool cell's corner, so any write to the hit position would show. The two
  // presses below hit the Pick and Fill cells, which would change ToolMode if the left button were
  // used.
  ed.HitCellX = 7;
  ed.HitCellY = 8;
  const std::vector<uint8_t> before = t.Screen();
  Press(ed, Button::kRight, 20, 170);
  Press(ed, Button::kRight, 10, 179);
  EXPECT_EQ(t.Screen(), before);
  EXPECT_EQ(ed.ToolMode, GridMode::kPaint);
  EXPECT_EQ(ed.HitCellX, 7);
  EXPECT_EQ(ed.HitCellY, 8);
}

}  // namespace
}  // namespace tesselo::editor::test
