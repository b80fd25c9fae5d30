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

device::RuledName TileFileName(Editor& ed, std::string& name) {
  device::RuledName tile = device::ApplyNameRule(name, ".tsl");
  name = tile.name;
  if (tile.verdict == device::RuledName::Verdict::kRefused) {
    toolkit::ShowErrorBox(ed.tk, device::ErrorMessage(device::kBadFileName), tile.shown);
  }
  return tile;
}

bool LoadTileBlock(Editor& ed, const device::RuledName& tile, std::span<uint8_t> block) {
  // Read into a buffer of our own, so that a refused file leaves `block` as it was. Pixels
  // that a short block's data does not reach stay 0.
  device::BlockBuffer loaded{};
  try {
    device::LoadImageFile(ed.tk.machine, tile.file, loaded);
  } catch (const device::FatalError& error) {
    toolkit::ShowErrorBox(ed.tk, device::ErrorMessage(error.number()), tile.shown);
    return false;
  }
  const device::TileBlockCheck check = device::CheckTileBlock(loaded, block.size());
  if (!check.ok()) {
    toolkit::ShowErrorBox(ed.tk, "Not a tile file", tile.shown);
    return false;
  }
  device::WriteBlockHeader(loaded, check.width, check.height);
  const size_t copied = std::min(block.size(), loaded.size());
  std::copy_n(loaded.begin(), copied, block.begin());
  return true;
}

device::RuledName::Verdict LoadTile(Editor& ed, std::string& name) {
  const device::RuledName tile = TileFileName(ed, name);
  if (!tile.ok() || !LoadTileBlock(ed, tile, ed.TileBlock)) return tile.verdict;

  toolkit::Toolkit& tk = ed.tk;
  toolkit::HideMouse(tk);
  device::FillBox(tk.machine, kPreviewLeft, kPreviewTop, kPreviewRight, kPreviewBottom, 0);
  device::PutBlock(tk.machine, kPreviewLeft, kPreviewTop, ed.TileBlock);
  ed.TileWidth = static_cast<int16_t>(device::RoundedBlockWidth(ed.TileBlock));
  ed.TileHeight = static_cast<int16_t>(device::BlockHeight(ed.TileBlock));
  DrawGrid(ed);
  RedrawGrid(ed);
  toolkit::ShowMouse(tk);
  KeepTile(ed);
  return tile.verdict;
}

device::RuledName::Verdict SaveTile(Editor& ed, std::string& name) {
  const device::RuledName tile = TileFileName(ed, name);
  if (!tile.ok()) return tile.verdict;

  toolkit::Toolkit& tk = ed.tk;
  const int16_t w = ed.TileWidth;
  const int16_t h = ed.TileHeight;
  toolkit::HideMouse(tk);
  device::GetBlock(tk.machine, kPreviewLeft, kPreviewTop, PreviewX(w), PreviewY(h), ed.TileBlock);
  toolkit::ShowMouse(tk);
  const size_t length = device::kBlockHeaderBytes + static_cast<size_t>(w) * static_cast<size_t>(h);
  try {
    device::SaveImageFile(tk.machine, tile.file, std::span(ed.TileBlock).first(length),
                          kTileOffsetField);
    KeepTile(ed);
  } catch (const device::FatalError& error) {
    // The file is replaced as a whole or not at all, so an old file is still intact.
    toolkit::ShowErrorBox(tk, device::ErrorMessage(error.number()), tile.shown);
  }
  return tile.verdict;
}

}  // namespace tesselo::editor
