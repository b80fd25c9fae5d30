// A level as a QBasic game holds it: every form of a tile the cells show (flipped as Tiled
// flips it, since PUT cannot flip) as a block of its own, a mask block beside each form an upper
// layer draws see-through, all in one integer array of words, as GET would leave them; tables
// from a cell's tile and flip bits to its blocks; and the map's numbers, cell by cell.
//
// QuickBASIC keeps each array within 64 KB: a level whose arrays would not fit is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tsl/level.h"

namespace tesselo::tsl {

// The most bytes of one array: QuickBASIC's 64 KB, less what BLOAD's 16-bit length cannot say.
inline constexpr size_t kMaxArrayBytes = 65534;

struct LevelArrays {
  int width = 0, height = 0, layers = 0;  // of the map itself
  int tile_width = 0, tile_height = 0;
  bool flipped = false;   // some cell is flipped: the map array holds the flip bits above
  int forms = 0;          // Tiled's flip bits a cell can have: 8 with flips, else 1
  uint32_t top_tile = 0;  // the highest tile number a cell uses
  int tiles_used = 0;
  // Column by column as QBasic lays out an array (the first index counts fastest):
  // map[col + width * (row + height * (layer - 1))], the layers of flip bits after the tiles'.
  std::vector<int16_t> map;
  std::vector<int16_t> blocks;  // the blank block first, at 0
  // By tile number + (top_tile + 1) * flip bits: the offset in `blocks` of the form's block,
  // and of its mask, or -1 for a form that has no see-through pixel or is drawn only solid.
  std::vector<int16_t> put;
  std::vector<int16_t> mask;
  int map_layers() const { return flipped ? 2 * layers : layers; }
};

// Tiled's flip bits of a cell as a number 0 to 7: 4 across, 2 down, 1 diagonally.
inline int FlipForm(uint32_t cell) {
  return static_cast<int>((cell >> 29) & 7);
}

// The pixels of `tile` as a cell with flip form `form` shows them.
LevelTile Flipped(const LevelTile& tile, int form);

// Throws LevelRefusal when an array would be over `max_array_bytes`, a tile number over 32767, or
// a non-square tile flipped diagonally. (Only the benchmark,
// which times a map larger than QuickBASIC holds, lifts the limit.)
LevelArrays BuildLevelArrays(const Level& level, size_t max_array_bytes = kMaxArrayBytes);

}  // namespace tesselo::tsl
