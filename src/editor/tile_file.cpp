// Tile files: the name rule, loading a tile into the Preview and saving it from there. A file
// that cannot be read or written is reported in a box and the editor carries on.
#include "editor/tile_file.h"

#include <algorithm>

#include "device/blocks.h"
#include "device/fatal_error.h"
#include "device/screen.h"
#include "editor/layout.h"
#include "toolkit/boxes.h"
#include "toolkit/mouse.h"

namespace tesselo::editor {
namespace {

constexpr int kMaxTileSide = 20;
constexpr size_t kBlockHeaderBytes = 4;

int RoundedBlockWidth(std::span<const uint8_t> block) {
  const int width_bits = block[0] | (block[1] << 8);
  return device::RoundHalfEven(width_bits / 8.0);
}

void WriteWord(std::span<uint8_t> block, size_t at, int value) {
  block[at] = static_cast<uint8_t>(value & 0xFF);
  block[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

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
  const int width = RoundedBlockWidth(loaded);
  const int height = device::BlockHeight(loaded);
  const size_t bytes = kBlockHeaderBytes + static_cast<size_t>(std::max(width, 0)) *
                                               static_cast<size_t>(std::max(height, 0));
  if (width < 1 || width > kMaxTileSide || height < 1 || height > kMaxTileSide ||
      bytes > block.size()) {
    toolkit::ShowErrorBox(ed.tk, "Not a tile file", file_name);
    return false;
  }
  // A width field that is no multiple of 8 is taken as its rounded width, so that drawing the
  // block and the tile size agree.
  WriteWord(loaded, 0, 8 * width);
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
  ed.TileWidth = static_cast<int16_t>(RoundedBlockWidth(ed.TileBlock));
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
  device::GetBlock(tk.machine, kPreviewLeft, kPreviewTop, static_cast<int16_t>(128 + w),
                   static_cast<int16_t>(25 + h), ed.TileBlock);
  toolkit::ShowMouse(tk);
  const size_t length = kBlockHeaderBytes + static_cast<size_t>(w) * static_cast<size_t>(h);
  try {
    device::SaveImageFile(tk.machine, *file_name, std::span(ed.TileBlock).first(length),
                          kTileOffsetField);
  } catch (const device::FatalError& error) {
    // The file is replaced as a whole or not at all, so an old file is still intact.
    toolkit::ShowErrorBox(tk, device::ErrorMessage(error.number()), *file_name);
  }
}

}  // namespace tesselo::editor
