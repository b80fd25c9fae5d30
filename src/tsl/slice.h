// Cutting a picture into tiles: cells of equal size, row by row from the top left, each named
// by a prefix and its place so that every name fits the editor's eight characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tsl/png_codec.h"
#include "tsl/tile.h"

namespace tesselo::tsl {

// The longest tile name the editor takes, without ".tsl".
inline constexpr int kTileNameChars = 8;
// Enough for the largest picture slice reads at 20 x 20 (2048 x 2048 with the edges gives
// 10,609 tiles); five digits leave three characters of every name to its prefix.
inline constexpr int kMaxSliceTiles = 99999;

struct CellGrid {
  int columns = 0;
  int rows = 0;
  int count() const { return columns * rows; }
};

// The cells of a width x height picture cut into tile_w x tile_h tiles: only whole cells, or
// with `partial` the smaller ones at the right and bottom edges too.
CellGrid GridOf(int width, int height, int tile_w, int tile_h, bool partial);

// Digits of the numbers that name `count` tiles (1 to 9: 1, 10 to 99: 2, ...).
int NumberDigits(int count);

// The prefix a picture's file name gives to its `count` tiles: its name without directory and
// extension, only letters, digits, '_' and '-' kept, no '-' first ("tile" when none is left),
// cut to leave room for the digits of the numbers. When one of the names it would give is a
// device name (com.png in fewer than ten tiles: COM1...), a '_' ends the prefix: com_1, com_2.
std::string DefaultSlicePrefix(const std::string& picture_name, int count);

// Name of cell `index` (0-based): the prefix, then index + 1 with leading zeros to `digits`.
std::string SliceName(const std::string& prefix, int index, int digits);

// Cell `index` of `whole`, left to right, then down; the edge cells may be smaller.
Tile CutCell(const Tile& whole, const CellGrid& grid, int tile_w, int tile_h, int index);

// Whether every pixel of the cell is see-through in the picture (less than half alpha) or,
// when `transparent` is given, has that colour index in `whole`.
bool CellIsEmpty(const Picture& picture, const Tile& whole, const CellGrid& grid, int tile_w,
                 int tile_h, int index, std::optional<int> transparent);

}  // namespace tesselo::tsl
