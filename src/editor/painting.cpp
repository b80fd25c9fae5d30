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
  return half_x >= kPalettePressLeft && half_x <= kPalettePressRight && y >= kPalettePressTop &&
         y <= kPalettePressBottom;
}

bool InToolRow(int16_t y, float half_x) {
  return half_x >= kToolRowLeft && half_x <= ToolCellX(kToolColumns + 1) - 1 && y >= kToolRowTop &&
         y <= ToolCellY(kToolRows + 1) - 1;
}

bool InTile(const Editor& ed, int16_t y, float half_x) {
  // Each cell answers up to the grid line on its right and below it.
  return half_x >= GridCellX(1) && half_x <= GridCellX(ed.TileWidth + 1) - 1 && y >= GridCellY(1) &&
         y <= GridCellY(ed.TileHeight + 1) - 1;
}

// The pointer is hidden first so that its own image is never read.
void PickColour(Editor& ed, int16_t& colour, int16_t y, float half_x) {
  toolkit::HideMouse(ed.tk);
  colour = device::GetPixel(ed.tk.machine, half_x, static_cast<float>(y));
  ShowColours(ed);
  toolkit::ShowMouse(ed.tk);
}

void PressToolRow(Editor& ed, int16_t y, float half_x) {
  for (int16_t k = 1; k <= kToolColumns; ++k) {
    if (half_x >= ToolCellX(k) && half_x < ToolCellX(k + 1)) ed.HitCellX = ToolCellX(k);
    if (y >= ToolCellY(k) && y < ToolCellY(k + 1)) ed.HitCellY = ToolCellY(k);
  }
  RunTool(ed);
}

void PaintCell(Editor& ed, int16_t colour, int16_t y, float half_x) {
  device::Machine& m = ed.tk.machine;
  const int16_t n = std::max(ed.TileWidth, ed.TileHeight);
  for (int16_t k = 1; k <= n; ++k) {
    if (half_x >= GridCellX(k) && half_x < GridCellX(k + 1)) ed.HitCellX = GridCellX(k);
    if (y >= GridCellY(k) && y < GridCellY(k + 1)) ed.HitCellY = GridCellY(k);
  }
  toolkit::HideMouse(ed.tk);
  device::FillBoxStep(m, ed.HitCellX, ed.HitCellY, kCellPitch - 2, kCellPitch - 2, colour);
  // The cell's Preview pixel, in the single precision the hit tests use.
  constexpr float kPitch = kCellPitch;
  const float preview_x = static_cast<float>(ed.HitCellX - GridCellX(0)) / kPitch + PreviewX(0);
  const float preview_y = static_cast<float>(ed.HitCellY - GridCellY(0)) / kPitch + PreviewY(0);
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
