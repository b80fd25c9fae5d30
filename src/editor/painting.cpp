// Presses below the menu bar while the editor is open: palette picks, the tool buttons, and
// painting, picking and filling in the grid. Horizontal tests compare HalfX, so half columns
// count.
#include <algorithm>

#include "device/screen.h"
#include "editor/editor.h"
#include "editor/layout.h"
#include "editor/tools.h"
#include "toolkit/mouse.h"

namespace tesselo::editor {
namespace {

bool InPalette(int16_t y, float half_x) {
  return half_x >= 265 && half_x <= 304 && y >= 25 && y <= 184;
}

bool InToolRow(int16_t y, float half_x) {
  return half_x >= 10 && half_x <= 109 && y >= 169 && y <= 188;
}

bool InTile(const Editor& ed, int16_t y, float half_x) {
  return half_x >= 15 && half_x <= 5 * ed.TileWidth + 14 && y >= 27 && y <= 5 * ed.TileHeight + 26;
}

// The pointer is hidden first so that its own image is never read.
void PickColour(Editor& ed, int16_t& colour, int16_t y, float half_x) {
  toolkit::HideMouse(ed.tk);
  colour = device::GetPixel(ed.tk.machine, half_x, static_cast<float>(y));
  ShowColours(ed);
  toolkit::ShowMouse(ed.tk);
}

void PressToolRow(Editor& ed, int16_t y, float half_x) {
  for (int16_t k = 1; k <= 10; ++k) {
    if (half_x >= 10 * k && half_x < 10 * k + 10) ed.HitCellX = static_cast<int16_t>(10 * k);
    if (y >= 10 * k + 159 && y < 10 * k + 169) ed.HitCellY = static_cast<int16_t>(10 * k + 159);
  }
  RunTool(ed);
}

void PaintCell(Editor& ed, int16_t colour, int16_t y, float half_x) {
  device::Machine& m = ed.tk.machine;
  const int16_t n = std::max(ed.TileWidth, ed.TileHeight);
  for (int16_t k = 1; k <= n; ++k) {
    if (half_x >= 5 * k + 10 && half_x < 5 * k + 15) ed.HitCellX = static_cast<int16_t>(5 * k + 10);
    if (y >= 5 * k + 22 && y < 5 * k + 27) ed.HitCellY = static_cast<int16_t>(5 * k + 22);
  }
  toolkit::HideMouse(ed.tk);
  device::FillBoxStep(m, ed.HitCellX, ed.HitCellY, 3, 3, colour);
  const float preview_x = static_cast<float>(ed.HitCellX - 10) / 5.0f + 128.0f;
  const float preview_y = static_cast<float>(ed.HitCellY - 22) / 5.0f + 25.0f;
  device::SetPixel(m, preview_x, preview_y, colour);
  toolkit::ShowMouse(ed.tk);
}

void FillPreview(Editor& ed, int16_t colour) {
  toolkit::HideMouse(ed.tk);
  device::FillBox(ed.tk.machine, kPreviewLeft, kPreviewTop, kPreviewRight, kPreviewBottom, colour);
  RedrawGrid(ed);
  toolkit::ShowMouse(ed.tk);
}

void PressGrid(Editor& ed, int16_t& colour, int16_t y, float half_x) {
  switch (ed.ToolMode) {
    case GridMode::kPick:
      PickColour(ed, colour, y, half_x);
      break;
    case GridMode::kPaint:
      PaintCell(ed, colour, y, half_x);
      break;
    case GridMode::kFill:
      FillPreview(ed, colour);
      break;
  }
}

}  // namespace

void EditorLeftClick(Editor& ed, [[maybe_unused]] int16_t x, int16_t y, float half_x) {
  if (InPalette(y, half_x)) PickColour(ed, ed.LeftColour, y, half_x);
  if (InToolRow(y, half_x)) PressToolRow(ed, y, half_x);
  if (InTile(ed, y, half_x)) PressGrid(ed, ed.LeftColour, y, half_x);
}

void EditorRightClick(Editor& ed, [[maybe_unused]] int16_t x, int16_t y, float half_x) {
  if (InPalette(y, half_x)) PickColour(ed, ed.RightColour, y, half_x);
  if (InTile(ed, y, half_x)) PressGrid(ed, ed.RightColour, y, half_x);
}

}  // namespace tesselo::editor
