// RunTool itself: the mode cells and their frames, the undo snapshot, the hold pauses.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "editor/tools_fixture.h"
#include "support/printers.h"
#include "toolkit/boxes.h"

namespace tesselo::editor {
namespace {

// The frame of the cell with top-left (x, y): raised is light (29) at top and left and dark
// (24) at bottom and right, sunken the other way round.
::testing::AssertionResult HasFrame(const tesselo::testing::TestProgram& t, int x, int y,
                                    bool sunken) {
  const int light = sunken ? 24 : 29;
  const int dark = sunken ? 29 : 24;
  auto check = [&](int px, int py, int want) -> bool { return t.Pixel(px, py) == want; };
  for (int k = 0; k <= 9; ++k) {
    const bool ok = (k > 8 || (check(x + k, y, light) && check(x, y + k, light))) &&
                    check(x + 9, y + k, dark) && check(x + k, y + 9, dark);
    if (!ok) {
      return ::testing::AssertionFailure() << "cell at (" << x << ", " << y << ") is not "
                                           << (sunken ? "sunken" : "raised") << " at step " << k;
    }
  }
  return ::testing::AssertionSuccess();
}

struct ModeCase {
  const char* name;
  int column;
  int row;
  GridMode mode;
  int16_t cell;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
  *os << c.name;
}

class ModeCellTest : public ToolsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeCellTest, ChoosesTheModeAndSinksOnlyItsCell) {
  const ModeCase& c = GetParam();
  const std::vector<uint8_t> before = PreviewPixels();
  Press(c.column, c.row);
  EXPECT_EQ(ed.ToolMode, c.mode);
  EXPECT_EQ(ed.ToolCell, c.cell);
  EXPECT_EQ(PreviewPixels(), before);
  for (int column = 1; column <= 4; ++column) {
    for (int row = 1; row <= 2; ++row) {
      SCOPED_TRACE("cell " + std::to_string(column) + ", " + std::to_string(row));
      EXPECT_TRUE(HasFrame(t, 10 * column, 159 + 10 * row, column == c.column && row == c.row));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeCellTest,
                         ::testing::Values(ModeCase{"Pick", 2, 1, GridMode::kPick, 2},
                                           ModeCase{"Fill", 1, 2, GridMode::kFill, 5},
                                           ModeCase{"Paint", 1, 1, GridMode::kPaint, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolsTest, FramesAreRedrawnOnlyWhenTheChosenModeCellChanges) {
  constexpr int kMarker = 99;
  auto mark = [&] { device::SetPixel(t.m, int16_t{10}, int16_t{169}, int16_t{kMarker}); };

  Press(2, 1);  // pick
  ASSERT_TRUE(HasFrame(t, 20, 169, true));
  mark();
  Press(2, 1);  // pick again: already chosen
  EXPECT_EQ(t.Pixel(10, 169), kMarker);
  Press(3, 1);  // a scroll cell records itself too
  EXPECT_EQ(t.Pixel(10, 169), kMarker);
  Press(2, 1);  // pick after the scroll
  EXPECT_TRUE(HasFrame(t, 10, 169, false));
  EXPECT_TRUE(HasFrame(t, 20, 169, true));
  EXPECT_EQ(ed.ToolMode, GridMode::kPick);
}

// Opening the editor again puts the frame back on the paint cell; choosing the cell that was
// chosen before must then move the frame to it.
TEST_F(ToolsTest, ReopeningTheEditorLetsThePreviousModeCellBeMarkedAgain) {
  Press(2, 1);  // pick
  OpenTileEditor(ed);
  ASSERT_TRUE(HasFrame(t, 10, 169, true));
  Press(2, 1);  // pick again
  EXPECT_EQ(ed.ToolMode, GridMode::kPick);
  EXPECT_TRUE(HasFrame(t, 20, 169, true));
  EXPECT_TRUE(HasFrame(t, 10, 169, false));
}

TEST_F(ToolsTest, CellsThatDoNothingStillTakeTheUndoSnapshot) {
  for (int column : {5, 6, 10}) {
    SCOPED_TRACE("row 2, column " + std::to_string(column));
    SetPreview(1, 1, 200 + column);
    SetPreview(20, 20, 100 + column);
    const std::vector<uint8_t> screen = t.Screen();
    const int16_t cell = ed.ToolCell;
    Press(column, 2);
    EXPECT_EQ(t.Screen(), screen);
    EXPECT_EQ(ed.ToolCell, cell);
    EXPECT_EQ(ed.ToolMode, GridMode::kPaint);
    EXPECT_EQ(std::vector<uint8_t>(ed.UndoBlock.begin(), ed.UndoBlock.begin() + 4),
              (std::vector<uint8_t>{0xA0, 0x00, 0x14, 0x00}));
    EXPECT_EQ(std::vector<uint8_t>(ed.UndoBlock.begin() + 4, ed.UndoBlock.end()), PreviewPixels());
  }
}

TEST_F(ToolsTest, UndoAfterAToolPutsBackThePictureOfItsPress) {
  const std::vector<uint8_t> before = PreviewPixels();
  Press(3, 2);  // scroll up
  const std::vector<uint8_t> scrolled = PreviewPixels();
  ASSERT_NE(scrolled, before);
  Press(5, 1);  // colours up
  ASSERT_NE(PreviewPixels(), scrolled);
  UndoTile(ed);
  EXPECT_EQ(PreviewPixels(), scrolled);
  EXPECT_TRUE(GridMirrorsPreview());
}

struct HoldCase {
  const char* name;
  int column;
  int row;
  double pause_ms;
};

void PrintTo(const HoldCase& c, std::ostream* os) {
  *os << c.name;
}

class HoldPauseTest : public ToolsTest, public ::testing::WithParamInterface<HoldCase> {};

// Every poll of the headless host takes 1 ms of virtual time, so the held press takes exactly
// the pause longer than the released one.
TEST_P(HoldPauseTest, WaitsOnlyWhileTheLeftButtonIsHeld) {
  const HoldCase& c = GetParam();
  toolkit::Pause(t.tk, 1);  // the first pause only calibrates
  ASSERT_TRUE(t.tk.PauseCalibrated);

  double start = t.host.NowMilliseconds();
  Press(c.column, c.row);
  const double released = t.host.NowMilliseconds() - start;

  start = t.host.NowMilliseconds();
  Press(c.column, c.row, "down left");
  const double held = t.host.NowMilliseconds() - start;

  EXPECT_DOUBLE_EQ(held - released, c.pause_ms);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, HoldPauseTest,
    ::testing::Values(HoldCase{"ScrollLeft", 3, 1, 100}, HoldCase{"ScrollRight", 4, 1, 100},
                      HoldCase{"ColoursUp", 5, 1, 200}, HoldCase{"ColoursDown", 6, 1, 200},
                      HoldCase{"Wider", 7, 1, 150}, HoldCase{"Narrower", 8, 1, 150},
                      HoldCase{"ScrollUp", 3, 2, 150}, HoldCase{"ScrollDown", 4, 2, 150},
                      HoldCase{"Taller", 7, 2, 100}, HoldCase{"Shorter", 8, 2, 100},
                      HoldCase{"PaintMode", 1, 1, 0}, HoldCase{"PickMode", 2, 1, 0},
                      HoldCase{"FillMode", 1, 2, 0}, HoldCase{"EmptyCell", 5, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolsTest, ALeftClickOnTheRowRunsTheCellUnderThePointer) {
  // The pick cell is (2, 1): screen x 20..29, y 169..178; the mouse's x is in half pixels.
  EditorLeftClick(ed, 2 * 29, 178, 29.0f);
  EXPECT_EQ(ed.HitCellX, 20);
  EXPECT_EQ(ed.HitCellY, 169);
  EXPECT_EQ(ed.ToolMode, GridMode::kPick);
  EXPECT_TRUE(HasFrame(t, 20, 169, true));
}

}  // namespace
}  // namespace tesselo::editor
