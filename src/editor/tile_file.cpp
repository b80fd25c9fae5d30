// Tile files: the name rule, loading a tile into the Preview and saving it from there. A file
// that cannot be read or written is reported in a box and the editor carries on.
#include "editor/tile_file.h"

#include <algorithm>

#include "device/blocks.h"
#include "device/fatal_error.h"
#include "device/image_format.h"
#include "device/screen.h"
#include "editor/layout.h"
#include "toolkit/boxes.h"
#include "toolkit/mouse.h"

namespace tesselo::editor {

std::optional<std::string> TileFileName(std::string& name) {
  const size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) {
    name.clear();
    return std::nullopt;
  }
  name = name.substr(first, name.find_last_not_of(' ') - first + 1);
  const size_t dot = name.find('.');
  if (dot != std::string::npos) name.erase(dot);
  return name + ".tsl";
}

bool LoadTileBlock(Editor& ed, const std::string& file_name, std::span<uint8_t> block) {
  // Read into a buffer of our own, so that a refused file leaves `block` as it was. Pixels
  // that a short block's data does not reach stay 0.
  device::BlockBuffer loaded{};
  try {
    device::LoadImageFile(ed.tk.machine, file_name, loaded);
  } catch (const device::FatalError& error) {
    toolkit::ShowErrorBox(ed.tk, device::ErrorMessage(error.number()), file_name);
    return false;
  }
  const device::TileBlockCheck check = device::CheckTileBlock(loaded, block.size());
  if (!check.ok()) {
    toolkit::ShowErrorBox(ed.tk, "Not a tile file", file_name);
    return false;
  }
  device::WriteBlockHeader(loaded, check.width, check.height);
  const size_t copied = std::min(block.size(), loaded.size());
  std::copy_n(loaded.begin(), copied, block.begin());
  return true;
}

void LoadTile(Editor& ed, std::string& name) {
  const std::optional<std::string> file_name = TileFileName(name);
  if (!file_name) return;
  if (!LoadTileBlock(ed, *file_name, ed.TileBlock)) return;

  toolkit::Toolkit& tk = ed.tk;
  toolkit::HideMouse(tk);
  device::FillBox(tk.machine, kPreviewLeft, kPreviewTop, kPreviewRight, kPreviewBottom, 0);
  device::PutBlock(tk.machine, kPreviewLeft, kPreviewTop, ed.TileBlock);
  ed.TileWidth = static_cast<int16_t>(device::RoundedBlockWidth(ed.TileBlock));
  ed.TileHeight = static_cast<int16_t>(device::BlockHeight(ed.TileBlock));
  DrawGrid(ed);
  RedrawGrid(ed);
  toolkit::ShowMouse(tk);
}

void SaveTile(Editor& ed, std::string& name) {
  const std::optional<std::string> file_name = TileFileName(name);
  if (!file_name) return;

  toolkit::Toolkit& tk = ed.tk;
  const int16_t w = ed.TileWidth;
  const int16_t h = ed.TileHeight;
  toolkit::HideMouse(tk);
  device::GetBlock(tk.machine, kPreviewLeft, kPreviewTop, PreviewX(w), PreviewY(h), ed.TileBlock);
  toolkit::ShowMouse(tk);
  const size_t length = device::kBlockHeaderBytes + static_cast<size_t>(w) * static_cast<size_t>(h);
  try {
    device::SaveImageFile(tk.machine, *file_name, std::span(ed.TileBlock).first(length),
                          kTileOffsetField);
  } catch (const device::FatalError& error) {
    // The file is replaced as a whole or not at all, so an old file is still intact.
    toolkit::ShowErrorBox(tk, device::ErrorMessage(error.number()), *file_name);
  }
}

}  // namespace tesselo::editor
