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
  if (w < 2) return;
  device::GetBlock(m, 130, 26, 128 + w, 25 + h, ed.TileBlock);
  device::GetBlock(m, 129, 26, 129, 25 + h, ed.SpareBlock);
  device::PutBlock(m, 129, 26, ed.TileBlock);
  device::PutBlock(m, 128 + w, 26, ed.SpareBlock);
}

void RotateColumnsRight(Editor& ed) {
  device::Machine& m = ed.tk.machine;
  const int w = ed.TileWidth;
  const int h = ed.TileHeight;
  if (w < 2) return;
  device::GetBlock(m, 129, 26, 127 + w, 25 + h, ed.TileBlock);
  device::GetBlock(m, 128 + w, 26, 128 + w, 25 + h, ed.SpareBlock);
  device::PutBlock(m, 130, 26, ed.TileBlock);
  device::PutBlock(m, 129, 26, ed.SpareBlock);
}

// The vertical scrolls move the whole 20 x 20 Preview, whatever the tile size.
void RotateRowsUp(Editor& ed) {
  device::Machine& m = ed.tk.machine;
  device::GetBlock(m, 129, 27, 148, 45, ed.TileBlock);
  device::GetBlock(m, 129, 26, 148, 26, ed.SpareBlock);
  device::PutBlock(m, 129, 26, ed.TileBlock);
  device::PutBlock(m, 129, 45, ed.SpareBlock);
}

void RotateRowsDown(Editor& ed) {
  device::Machine& m = ed.tk.machine;
  device::GetBlock(m, 129, 26, 148, 44, ed.TileBlock);
  device::GetBlock(m, 129, 45, 148, 45, ed.SpareBlock);
  device::PutBlock(m, 129, 27, ed.TileBlock);
  device::PutBlock(m, 129, 26, ed.SpareBlock);
}

// The first 16 indices are left alone; the rest move by `step`, 255 + 1 wrapping to 0.
void ShiftColours(Editor& ed, int step) {
  for (int y = 1; y <= ed.TileHeight; ++y) {
    for (int x = 1; x <= ed.TileWidth; ++x) {
      const int c = GetTilePixel(ed, x, y);
      if (c > 15) SetTilePixel(ed, x, y, (c + step) & 0xFF);
    }
  }
}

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
  size = static_cast<int16_t>(size + step);
  if (size > 20) size = 20;
  if (size < 1) size = 1;
  toolkit::HideMouse(ed.tk);
  DrawGrid(ed);
  toolkit::ShowMouse(ed.tk);
  HoldPause(ed, hold_ms);
  return ToolEnd::kHighlight;
}

}  // namespace

ToolEnd ScrollLeft(Editor& ed) {
  ed.ToolCell = 3;
  return ChangePreview(ed, RotateColumnsLeft, 100);
}

ToolEnd ScrollRight(Editor& ed) {
  ed.ToolCell = 4;
  return ChangePreview(ed, RotateColumnsRight, 100);
}

ToolEnd ScrollUp(Editor& ed) {
  ed.ToolCell = 7;
  return ChangePreview(ed, RotateRowsUp, 150);
}

ToolEnd ScrollDown(Editor& ed) {
  ed.ToolCell = 8;
  return ChangePreview(ed, RotateRowsDown, 150);
}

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
