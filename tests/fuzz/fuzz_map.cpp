// tsl map's path for any map file: ReadLevel (a TMX or a Tiled JSON map, beside a tileset file
// and its picture), BuildLevelArrays and MapText. A map that is read must give arrays that hold
// its cells, blocks whose every offset lies inside the block array, and text of printable ASCII
// lines of fewer than 255 characters, each ended by CR LF.
//
// Input: byte 0 bit 0 set for a JSON map, else TMX; the rest is the map file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tsl/errors.h"
#include "tsl/level.h"
#include "tsl/level_blocks.h"
#include "tsl/map_text.h"
#include "tsl/palette.h"
#include "tsl/png_codec.h"

using namespace tesselo;

namespace {

// Four tiles of 16 x 16 in one row, colour 0 see-through.
const std::vector<uint8_t>& TilesPng() {
  static const std::vector<uint8_t> png = [] {
    std::vector<uint8_t> indices(64 * 16);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i * 37 % 7 * 9);
    return tsl::EncodeIndexedPng(64, 16, indices, fuzz::ShippedPalette(), 0);
  }();
  return png;
}

constexpr char kTsx[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.8\" name=\"tiles\" "
    "tilewidth=\"16\" tileheight=\"16\" tilecount=\"4\" columns=\"4\">\n <image "
    "source=\"tiles.png\" width=\"64\" height=\"16\"/>\n</tileset>\n";

void CheckText(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    fuzz::Check(end != std::string::npos, "a line of the text without CR LF");
    fuzz::Check(end - start < 255, "a line of 255 characters or more");
    for (size_t i = start; i < end; ++i) {
      fuzz::Check(text[i] >= 0x20 && text[i] <= 0x7E, "a character that is not printable ASCII");
    }
    start = end + 2;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string name = (data[0] & 1) != 0 ? "level.json" : "level.tmx";
  fuzz::MemoryFiles files;
  files.Put(name, std::span(data + 1, size - 1));
  files.Put("tiles.png", TilesPng());
  files.Put("tiles.tsx", std::span(reinterpret_cast<const uint8_t*>(kTsx), sizeof kTsx - 1));
  tsl::Level level;
  try {
    level = tsl::ReadLevel(files, name, fuzz::ShippedPalette());
  } catch (const tsl::Failure&) {
    return 0;
  }
  tsl::LevelArrays arrays;
  try {
    arrays = tsl::BuildLevelArrays(level);
  } catch (const tsl::LevelRefusal&) {
    return 0;
  }
  const size_t cells = static_cast<size_t>(level.width) * static_cast<size_t>(level.height);
  fuzz::Check(arrays.map.size() == cells * static_cast<size_t>(arrays.map_layers()),
              "the map array is not the map's size");
  fuzz::Check(arrays.map.size() * 2 <= tsl::kMaxArrayBytes &&
                  arrays.blocks.size() * 2 <= tsl::kMaxArrayBytes,
              "an array over 64 KB was let through");
  for (size_t l = 0; l < level.layers.size(); ++l) {
    for (size_t i = 0; i < cells; ++i) {
      const uint32_t cell = level.layers[l].cells[i];
      const uint32_t tile = cell & ~tsl::kFlipBits;
      fuzz::Check(arrays.map[l * cells + i] == static_cast<int16_t>(tile),
                  "a cell's number is not in the map array");
      if (tile == 0) continue;
      const size_t at = tile + (arrays.top_tile + 1) * static_cast<size_t>(tsl::FlipForm(cell));
      const int block = arrays.put[at];
      const size_t pixels = static_cast<size_t>(level.tile_width) * level.tile_height;
      fuzz::Check(
          block > 0 && static_cast<size_t>(block) + 2 + (pixels + 1) / 2 <= arrays.blocks.size(),
          "a cell's block lies outside the block array");
    }
  }
  CheckText(tsl::MapText(arrays, "Level", std::nullopt));
  return 0;
}
