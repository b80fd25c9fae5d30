#include "editor/tools.h"

#include <array>

#include "device/screen.h"
#include "editor/tools_internal.h"
#include "toolkit/boxes.h"
#include "toolkit/mouse.h"

namespace tesselo::editor {
namespace {

using tools::ToolEnd;

constexpr int16_t kRaisedLight = 29;
constexpr int16_t kRaisedDark = 24;

ToolEnd PaintMode(Editor& ed) {
  ed.ToolMode = GridMode::kPaint;
  ed.ToolCell = kPaintCell;
  return ToolEnd::kHighlight;
}

ToolEnd PickMode(Editor& ed) {
  ed.ToolMode = GridMode::kPick;
  ed.ToolCell = kPickCell;
  return ToolEnd::kHighlight;
}

ToolEnd FillMode(Editor& ed) {
  ed.ToolMode = GridMode::kFill;
  ed.ToolCell = kFillCell;
  return ToolEnd::kHighlight;
}

ToolEnd MaskCell(Editor& ed) {
  SaveMask(ed);
  return ToolEnd::kEnded;
}

ToolEnd Nothing(Editor&) {
  return ToolEnd::kHighlight;
}

using Tool = ToolEnd (*)(Editor&);

// [row - 1][column - 1], as the cells sit on the button pictures.
constexpr std::array<std::array<Tool, kToolColumns>, kToolRows> kTools = {{
    {PaintMode, PickMode, tools::ScrollLeft, tools::ScrollRight, tools::ColoursUp,
     tools::ColoursDown, tools::Wider, tools::Narrower, tools::ViewTiled, tools::OverlayTile},
    {FillMode, MaskCell, tools::ScrollUp, tools::ScrollDown, Nothing, Nothing, tools::Taller,
     tools::Shorter, tools::ViewTile, Nothing},
}};

// Only the paint, pick and fill cells record themselves as a chosen mode.
void DrawModeHighlight(Editor& ed) {
  const bool mode_cell =
      ed.ToolCell == kPaintCell || ed.ToolCell == kPickCell || ed.ToolCell == kFillCell;
  if (!mode_cell || ed.ToolCell == ed.PreviousToolCell) return;
  toolkit::HideMouse(ed.tk);
  for (int column = 1; column <= 4; ++column) {
    for (int row = 1; row <= kToolRows; ++row) {
      DrawToolCellFrame(ed, ToolCellX(column), ToolCellY(row), false);
    }
  }
  DrawToolCellFrame(ed, ed.HitCellX, ed.HitCellY, true);
  toolkit::ShowMouse(ed.tk);
}

}  // namespace

namespace tools {

void HoldPause(Editor& ed, float milliseconds) {
  if (toolkit::ReadMouse(ed.tk).left != 0) toolkit::Pause(ed.tk, milliseconds);
}

}  // namespace tools

void DrawToolCellFrame(Editor& ed, int16_t x, int16_t y, bool sunken) {
  device::Machine& m = ed.tk.machine;
  const int16_t top_left = sunken ? kRaisedDark : kRaisedLight;
  const int16_t bottom_right = sunken ? kRaisedLight : kRaisedDark;
  const int16_t last = kToolCellSide - 1;
  device::DrawLine(m, x, y, x + last - 1, y, top_left);
  device::DrawLine(m, x, y, x, y + last - 1, top_left);
  device::DrawLine(m, x + last, y, x + last, y + last, bottom_right);
  device::DrawLine(m, x, y + last, x + last, y + last, bottom_right);
}

void RunTool(Editor& ed) {
  ed.PreviousToolCell = ed.ToolCell;
  TakeUndoSnapshot(ed);
  // Counted from the cells' origin so that a point above or left of the row is no cell.
  const int row = (ed.HitCellY - ToolCellY(0)) / kToolCellSide;
  const int column = (ed.HitCellX - ToolCellX(0)) / kToolCellSide;
  // EditorLeftClick only hands over cells of the row; anything else is no cell at all.
  if (row < 1 || row > kToolRows || column < 1 || column > kToolColumns) return;
  if (kTools[row - 1][column - 1](ed) == ToolEnd::kEnded) return;
  DrawModeHighlight(ed);
}

}  // namespace tesselo::editor
