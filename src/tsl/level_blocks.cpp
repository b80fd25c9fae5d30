/*
 * Turns a level into the integer arrays a QBasic game draws from. A first pass over the cells
 * collects which tiles are shown in which flipped forms, which decides the size of the map array
 * and of the two offset tables. Those sizes are checked before the arrays are filled. A second
 * pass copies the cells into the map, and a last one draws each collected form as a block, with a
 * mask where one is needed, and notes its offset.
 */
#include "tsl/level_blocks.h"

#include <map>
#include <utility>

namespace tesselo::tsl {
namespace {

constexpr uint32_t kMaxInteger = 32767;

// Puts a comma before each group of three digits, counted from the right: 65534 has five digits,
// so one goes in at position 2 and gives "65,534".
std::string Bytes(size_t n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<size_t>(at), ",");
  }
  return digits;
}

// An element is a 16-bit word, so 32767 elements take 65534 bytes and just pass the default limit,
// while 32768 are refused.
void CheckArray(const Level& level, const std::string& array, size_t elements, size_t limit) {
  if (elements * 2 > limit) {
    throw LevelRefusal(level.file, "too large for QuickBASIC: its " + array + " would take " +
                                       Bytes(elements * 2) + " bytes, and an array holds at most " +
                                       Bytes(kMaxArrayBytes) + " (64 KB)");
  }
}

// Appends a block: 8 x width, height, then the pixels two to a word, low byte first.
int AddBlock(std::vector<int16_t>& words, int width, int height,
             const std::vector<uint8_t>& pixels) {
  const int at = static_cast<int>(words.size());
  words.push_back(static_cast<int16_t>(8 * width));
  words.push_back(static_cast<int16_t>(height));
  for (size_t i = 0; i < pixels.size(); i += 2) {
    // A block with an odd number of pixels has its last word filled up with a zero high byte.
    // Pixels 3 and 5 make the word 5 * 256 + 3 = 1283.
    const uint16_t high = i + 1 < pixels.size() ? pixels[i + 1] : 0;
    words.push_back(static_cast<int16_t>(static_cast<uint16_t>(pixels[i] | high << 8)));
  }
  return at;
}

}  // namespace

LevelTile Flipped(const LevelTile& tile, int form) {
  const bool across = (form & 4) != 0, down = (form & 2) != 0, diagonal = (form & 1) != 0;
  LevelTile out;
  out.width = diagonal ? tile.height : tile.width;
  out.height = diagonal ? tile.width : tile.height;
  out.pixels.resize(tile.pixels.size());
  out.clear.resize(tile.clear.size());
  // Tiled flips diagonally first, then across, then down: each pixel is found by undoing them.
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      // The flips are undone in reverse order, down and across before the diagonal. In a 2 x 2
      // tile with form 5 (across and diagonal), the pixel shown at (0, 0) starts as (1, 0), is
      // swapped to (0, 1), and so comes from the first column of the second row.
      int sx = across ? out.width - 1 - x : x;
      int sy = down ? out.height - 1 - y : y;
      if (diagonal) std::swap(sx, sy);
      const size_t from =
          static_cast<size_t>(sy) * static_cast<size_t>(tile.width) + static_cast<size_t>(sx);
      const size_t to =
          static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x);
      out.pixels[to] = tile.pixels[from];
      out.clear[to] = tile.clear[from];
    }
  }
  return out;
}

LevelArrays BuildLevelArrays(const Level& level, size_t max_array_bytes) {
  LevelArrays a;
  a.width = level.width;
  a.height = level.height;
  a.layers = static_cast<int>(level.layers.size());
  a.tile_width = level.tile_width;
  a.tile_height = level.tile_height;
  if (a.layers == 0) throw LevelRefusal(level.file, "no visible tile layer");
  // Which forms the cells use, and which of them an upper layer draws.
  std::map<std::pair<uint32_t, int>, bool> forms;  // -> drawn above the first layer
  for (size_t l = 0; l < level.layers.size(); ++l) {
    for (const uint32_t cell : level.layers[l].cells) {
      const uint32_t tile = cell & ~kFlipBits;
      if (tile == 0) continue;
      const int form = FlipForm(cell);
      if (tile > kMaxInteger) {
        throw LevelRefusal(level.file, "tile " + std::to_string(tile) +
                                           " has a number larger than a QBasic INTEGER holds "
                                           "(32767)");
      }
      if ((form & 1) != 0 && a.tile_width != a.tile_height) {
        throw LevelRefusal(level.file,
                           "a cell flipped diagonally in a map of tiles that are "
                           "not square, which would not fit its cell");
      }
      a.flipped = a.flipped || form != 0;
      a.top_tile = std::max(a.top_tile, tile);
      // Once a layer above the first uses a form, its flag stays true. A form seen for the first
      // time starts as false.
      forms[{tile, form}] = forms[{tile, form}] || l > 0;
    }
  }
  a.forms = a.flipped ? 8 : 1;
  const size_t cells = static_cast<size_t>(a.width) * static_cast<size_t>(a.height);
  CheckArray(level, "map array", cells * static_cast<size_t>(a.map_layers()), max_array_bytes);
  // Tile numbers index the table directly, from 0 to top_tile, once for each form. With 8 forms
  // the default limit allows tiles up to 4094: 4095 * 8 = 32760 elements fit, 4096 * 8 = 32768 do
  // not.
  const size_t table = (a.top_tile + 1) * static_cast<size_t>(a.forms);
  CheckArray(level, "table of blocks", table, max_array_bytes);

  a.map.assign(cells * static_cast<size_t>(a.map_layers()), 0);
  for (size_t l = 0; l < level.layers.size(); ++l) {
    const std::vector<uint32_t>& layer = level.layers[l].cells;
    // Both arrays run row by row with the column fastest, so the index carries over unchanged.
    // Each layer must hold width x height cells, as nothing here checks it. With two layers, the
    // flip bits of the first go to the third map layer.
    for (size_t i = 0; i < cells; ++i) {
      a.map[l * cells + i] = static_cast<int16_t>(layer[i] & ~kFlipBits);
      if (a.flipped && (layer[i] & ~kFlipBits) != 0) {
        a.map[(l + level.layers.size()) * cells + i] = static_cast<int16_t>(FlipForm(layer[i]));
      }
    }
  }

  a.put.assign(table, 0);
  a.mask.assign(table, -1);
  const size_t pixels = static_cast<size_t>(a.tile_width) * static_cast<size_t>(a.tile_height);
  // The blank block has to come first: entries of `put` that no form fills stay 0, which is its
  // offset, so an empty cell draws blank.
  AddBlock(a.blocks, a.tile_width, a.tile_height, std::vector<uint8_t>(pixels, 0));
  std::map<uint32_t, bool> used;
  for (const auto& [key, above] : forms) {
    const auto [tile, form] = key;
    used[tile] = true;
    const LevelTile shown = Flipped(level.tiles.at(tile), form);
    std::vector<uint8_t> sprite = shown.pixels;
    std::vector<uint8_t> mask(pixels, 0);
    bool see_through = false;
    for (size_t i = 0; i < pixels; ++i) {
      if (!shown.clear[i]) continue;
      // A see-through pixel is 0 in the sprite and 0xFF in the mask: ANDing the mask keeps the
      // background's bits there, and ORing or XORing the sprite then changes none of them.
      sprite[i] = 0;
      mask[i] = 0xFF;
      see_through = true;
    }
    const size_t at = tile + (a.top_tile + 1) * static_cast<size_t>(form);
    // Under the default limit a block starting past word 32767 makes the array too large, so the
    // check ending this pass refuses the level before a wrapped offset could be returned.
    a.put[at] = static_cast<int16_t>(AddBlock(a.blocks, a.tile_width, a.tile_height, sprite));
    if (above && see_through) {
      a.mask[at] = static_cast<int16_t>(AddBlock(a.blocks, a.tile_width, a.tile_height, mask));
    }
    CheckArray(level, "tile blocks", a.blocks.size(), max_array_bytes);
  }
  a.tiles_used = static_cast<int>(used.size());
  return a;
}

}  // namespace tesselo::tsl
