// The tools that show tiles beside the one being edited: tiled 3 x 3, and another tile file in
// the ReferenceBox.
#include <string>
#include <string_view>

#include "device/blocks.h"
#include "device/screen.h"
#include "editor/tile_file.h"
#include "editor/tools_internal.h"
#include "toolkit/boxes.h"
#include "toolkit/mouse.h"

namespace tesselo::editor::tools {
namespace {

bool SpareBlockFitsAWell(const Editor& ed) {
  const int w = device::BlockWidth(ed.SpareBlock);
  const int h = device::BlockHeight(ed.SpareBlock);
  return w >= 1 && w <= kWellSide && h >= 1 && h <= kWellSide;
}

}  // namespace

bool PromptAndLoadSpareBlock(Editor& ed, std::string_view title) {
  // The prompt's saved area goes back before an error box saves its own.
  std::string name = toolkit::PromptForText(ed.tk, title, kTileNameLength);
  const device::RuledName tile = TileFileName(ed, name);
  return tile.ok() && LoadTileBlock(ed, tile, ed.SpareBlock);
}

void ShowSpareBlockInWell(Editor& ed, int16_t x, int16_t y) {
  device::Machine& m = ed.tk.machine;
  toolkit::HideMouse(ed.tk);
  device::FillBox(m, x, y, static_cast<int16_t>(x + kWellSide - 1),
                  static_cast<int16_t>(y + kWellSide - 1), 0);
  if (SpareBlockFitsAWell(ed)) device::PutBlock(m, x, y, ed.SpareBlock);
  toolkit::ShowMouse(ed.tk);
}

ToolEnd ViewTiled(Editor& ed) {
  device::Machine& m = ed.tk.machine;
  toolkit::Toolkit& tk = ed.tk;
  const int w = ed.TileWidth;
  const int h = ed.TileHeight;
  toolkit::HideMouse(tk);
  // Three copies each way, with one black pixel between them and the frame on every side.
  const int16_t width = static_cast<int16_t>(3 * w + 2 * kTiledCopiesInset - 1);
  const int16_t height = static_cast<int16_t>(3 * h + 2 * kTiledCopiesInset - 1);
  device::GetBlock(m, kTiledPanelLeft, kTiledPanelTop, kTiledPanelLeft + width,
                   kTiledPanelTop + height, tk.SaveUnderBuffer);
  toolkit::DrawPanel(tk, kTiledPanelLeft, kTiledPanelTop, width, height);
  device::GetBlock(m, kPreviewLeft, kPreviewTop, PreviewX(w), PreviewY(h), ed.TileBlock);
  const int left = kTiledPanelLeft + kTiledCopiesInset;
  const int top = kTiledPanelTop + kTiledCopiesInset;
  for (int j = 0; j <= 2; ++j) {
    for (int i = 0; i <= 2; ++i) device::PutBlock(m, left + i * w, top + j * h, ed.TileBlock);
  }
  toolkit::ShowMouse(tk);
  toolkit::Pause(tk, 200);
  toolkit::WaitForLeftPressOrKey(tk);
  toolkit::HideMouse(tk);
  device::PutBlock(m, kTiledPanelLeft, kTiledPanelTop, tk.SaveUnderBuffer);
  toolkit::ShowMouse(tk);
  return ToolEnd::kHighlight;
}

ToolEnd ViewTile(Editor& ed) {
  if (!PromptAndLoadSpareBlock(ed, "View tile ")) return ToolEnd::kEnded;
  ShowSpareBlockInWell(ed, kReferenceBoxLeft, kReferenceBoxTop);
  return ToolEnd::kHighlight;
}

}  // namespace tesselo::editor::tools
