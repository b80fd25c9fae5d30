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
  return w >= 1 && w <= 20 && h >= 1 && h <= 20;
}

}  // namespace

bool PromptAndLoadSpareBlock(Editor& ed, std::string_view title) {
  toolkit::DrawPromptBox(ed.tk, title);
  std::string name = toolkit::EnterText(ed.tk, 132, 96, 8);
  // The prompt's saved area goes back before an error box saves its own.
  toolkit::RemovePromptBox(ed.tk);
  if (name.empty()) return false;
  const auto file_name = TileFileName(name);
  if (!file_name) return false;
  return LoadTileBlock(ed, *file_name, ed.SpareBlock);
}

void ShowSpareBlockInWell(Editor& ed, int16_t x, int16_t y) {
  device::Machine& m = ed.tk.machine;
  toolkit::HideMouse(ed.tk);
  device::FillBox(m, x, y, static_cast<int16_t>(x + 19), static_cast<int16_t>(y + 19), 0);
  if (SpareBlockFitsAWell(ed)) device::PutBlock(m, x, y, ed.SpareBlock);
  toolkit::ShowMouse(ed.tk);
}

ToolEnd ViewTiled(Editor& ed) {
  device::Machine& m = ed.tk.machine;
  toolkit::Toolkit& tk = ed.tk;
  const int w = ed.TileWidth;
  const int h = ed.TileHeight;
  toolkit::HideMouse(tk);
  device::GetBlock(m, 159, 21, 168 + 3 * w, 30 + 3 * h, tk.SaveUnderBuffer);
  toolkit::DrawPanel(tk, 159, 21, static_cast<int16_t>(3 * w + 9), static_cast<int16_t>(3 * h + 9));
  device::GetBlock(m, 129, 26, 128 + w, 25 + h, ed.TileBlock);
  for (int j = 0; j <= 2; ++j) {
    for (int i = 0; i <= 2; ++i) device::PutBlock(m, 164 + i * w, 26 + j * h, ed.TileBlock);
  }
  toolkit::ShowMouse(tk);
  toolkit::Pause(tk, 200);
  toolkit::WaitForLeftPressOrKey(tk);
  toolkit::HideMouse(tk);
  device::PutBlock(m, 159, 21, tk.SaveUnderBuffer);
  toolkit::ShowMouse(tk);
  return ToolEnd::kHighlight;
}

ToolEnd ViewTile(Editor& ed) {
  if (!PromptAndLoadSpareBlock(ed, "View tile ")) return ToolEnd::kEnded;
  ShowSpareBlockInWell(ed, 129, 94);
  return ToolEnd::kHighlight;
}

}  // namespace tesselo::editor::tools
