// The tools that scroll, recolour and resize the tile in place.
#include <span>

#include "device/blocks.h"
#include "editor/tools_internal.h"
#include "toolkit/mouse.h"

namespace tesselo::editor::tools {
namespace {

// The tile's columns 2..W go left by one and column 1 goes to column W. Rows below the tile
// stay where they are.
void RotateColumnsLeft(Editor& ed) {
  device::Machine& m = ed.tk.machine;
  const int w = ed.TileWidth;
  const int h = ed.TileHeight;
  // A single column has nothing to rotate, and the block from column 2 to W would be inverted.
  if (w < 2) return;
  // Both blocks are read before either is written, because the writes overwrite their sources. At
  // W = 5, screen columns 130..133 move to 129..132 and column 129 goes to 133.
  device::GetBlock(m, PreviewX(2), kPreviewTop, PreviewX(w), PreviewY(h), ed.TileBlock);
  device::GetBlock(m, kPreviewLeft, kPreviewTop, kPreviewLeft, PreviewY(h), ed.SpareBlock);
  device::PutBlock(m, kPreviewLeft, kPreviewTop, ed.TileBlock);
  device::PutBlock(m, PreviewX(w), kPreviewTop, ed.SpareBlock);
}

// The tile's columns 1..W-1 go right by one and column W goes to column 1, in the tile's own rows
// only.
void RotateColumnsRight(Editor& ed) {
  device::Machine& m = ed.tk.machine;
  const int w = ed.TileWidth;
  const int h = ed.TileHeight;
  if (w < 2) return;
  device::GetBlock(m, kPreviewLeft, kPreviewTop, PreviewX(w - 1), PreviewY(h), ed.TileBlock);
  device::GetBlock(m, PreviewX(w), kPreviewTop, PreviewX(w), PreviewY(h), ed.SpareBlock);
  device::PutBlock(m, PreviewX(2), kPreviewTop, ed.TileBlock);
  device::PutBlock(m, kPreviewLeft, kPreviewTop, ed.SpareBlock);
}

// The vertical scrolls move the whole 20 x 20 Preview, whatever the tile size.
void RotateRowsUp(Editor& ed) {
  device::Machine& m = ed.tk.machine;
  // Screen rows 27..45 move to 26..44 and row 26 goes to 45. In a tile 8 high, Preview row 9 thus
  // becomes the tile's bottom row.
  device::GetBlock(m, kPreviewLeft, PreviewY(2), kPreviewRight, kPreviewBottom, ed.TileBlock);
  device::GetBlock(m, kPreviewLeft, kPreviewTop, kPreviewRight, kPreviewTop, ed.SpareBlock);
  device::PutBlock(m, kPreviewLeft, kPreviewTop, ed.TileBlock);
  device::PutBlock(m, kPreviewLeft, kPreviewBottom, ed.SpareBlock);
}

void RotateRowsDown(Editor& ed) {
  device::Machine& m = ed.tk.machine;
  device::GetBlock(m, kPreviewLeft, kPreviewTop, kPreviewRight, PreviewY(kGridCells - 1),
                   ed.TileBlock);
  device::GetBlock(m, kPreviewLeft, kPreviewBottom, kPreviewRight, kPreviewBottom, ed.SpareBlock);
  device::PutBlock(m, kPreviewLeft, PreviewY(2), ed.TileBlock);
  device::PutBlock(m, kPreviewLeft, kPreviewTop, ed.SpareBlock);
}

// The first 16 indices are left alone; the rest move by `step`, 255 + 1 wrapping to 0.
void ShiftColours(Editor& ed, int step) {
  for (int y = 1; y <= ed.TileHeight; ++y) {
    for (int x = 1; x <= ed.TileWidth; ++x) {
      const int c = GetTilePixel(ed, x, y);
      // A pixel that reaches 0..15 stays there: 255 goes up to 0 and 16 goes down to 15, and later
      // shifts skip both.
      if (c > 15) SetTilePixel(ed, x, y, (c + step) & 0xFF);
    }
  }
}

// The pointer is hidden while `change` runs, since the tile is read from the screen and the
// pointer's image would be copied into it. The pause comes last, so a held button shows each step.
ToolEnd ChangePreview(Editor& ed, void (*change)(Editor&), float hold_ms) {
  toolkit::HideMouse(ed.tk);
  change(ed);
  toolkit::ShowMouse(ed.tk);
  RedrawGrid(ed);
  HoldPause(ed, hold_ms);
  return ToolEnd::kHighlight;
}

// Only the outline follows the size; the Preview keeps all its pixels.
ToolEnd Resize(Editor& ed, int16_t& size, int step, float hold_ms) {
  // `size` refers to the editor's own TileWidth or TileHeight, so DrawGrid sees the new value. It
  // is held in 1..20: 20 + 1 gives 20, and 1 - 1 gives 1.
  size = static_cast<int16_t>(size + step);
  if (size > kGridCells) size = kGridCells;
  if (size < 1) size = 1;
  toolkit::HideMouse(ed.tk);
  DrawGrid(ed);
  toolkit::ShowMouse(ed.tk);
  HoldPause(ed, hold_ms);
  return ToolEnd::kHighlight;
}

}  // namespace

ToolEnd ScrollLeft(Editor& ed) {
  ed.ToolCell = kScrollLeftCell;
  return ChangePreview(ed, RotateColumnsLeft, 100);
}

ToolEnd ScrollRight(Editor& ed) {
  ed.ToolCell = kScrollRightCell;
  return ChangePreview(ed, RotateColumnsRight, 100);
}

ToolEnd ScrollUp(Editor& ed) {
  ed.ToolCell = kScrollUpCell;
  return ChangePreview(ed, RotateRowsUp, 150);
}

ToolEnd ScrollDown(Editor& ed) {
  ed.ToolCell = kScrollDownCell;
  return ChangePreview(ed, RotateRowsDown, 150);
}

// ToolCell stays equal to the PreviousToolCell that RunTool has just set, so DrawModeHighlight
// draws nothing.
ToolEnd ColoursUp(Editor& ed) {
  return ChangePreview(
      ed, [](Editor& e) { ShiftColours(e, 1); }, 200);
}

ToolEnd ColoursDown(Editor& ed) {
  return ChangePreview(
      ed, [](Editor& e) { ShiftColours(e, -1); }, 200);
}

ToolEnd Wider(Editor& ed) {
  return Resize(ed, ed.TileWidth, 1, 150);
}
ToolEnd Narrower(Editor& ed) {
  return Resize(ed, ed.TileWidth, -1, 150);
}
ToolEnd Taller(Editor& ed) {
  return Resize(ed, ed.TileHeight, 1, 100);
}
ToolEnd Shorter(Editor& ed) {
  return Resize(ed, ed.TileHeight, -1, 100);
}

}  // namespace tesselo::editor::tools
