// A contact sheet: tiles in a grid of equal cells on a grey ground, each framed, scaled by whole
// pixels and named underneath in the 8 x 8 character font.
//
// Cell: the frame of the largest tile (its scaled size plus a 1-pixel frame on each side), a
// gap, then one line of text; as wide as that frame or the longest name, whichever is wider.
// Each tile sits in its cell centred across and on the bottom of the tile area, so that the
// names line up; each name is centred under its cell. Cells are kSheetGap apart, with
// kSheetMargin around them all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tsl/palette.h"
#include "tsl/tile.h"

namespace tesselo::tsl {

inline constexpr int kSheetMargin = 8;
inline constexpr int kSheetGap = 8;
inline constexpr int kLabelGap = 4;
inline constexpr int kGlyphSide = 8;
inline constexpr int kMaxLabelChars = 16;
inline constexpr int kDefaultSheetColumns = 8;
inline constexpr Rgb kSheetGround{0xA0, 0xA0, 0xA0};
inline constexpr Rgb kSheetFrame{0x60, 0x60, 0x60};
inline constexpr Rgb kSheetText{0x10, 0x10, 0x10};

struct SheetTile {
  std::string label;
  Tile tile;
};

struct SheetLayout {
  int columns = 0;
  int rows = 0;
  int cell_width = 0;
  int cell_height = 0;
  int tile_area_height = 0;  // the top part of a cell, above the gap and the name
  int width = 0;
  int height = 0;
  // Top-left corner of cell `i` (left to right, then down).
  int CellX(size_t i) const;
  int CellY(size_t i) const;
};

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // three bytes a pixel, row by row
  Rgb At(int x, int y) const;
};

// The name shown for a file: the part after the last '/', without a ".tsl" ending (in any
// letter case), characters the font lacks as '?', and cut to kMaxLabelChars with '~' at the end.
std::string SheetLabel(const std::string& file_name);

// `columns` is at most the number of tiles; `scale` at least 1.
SheetLayout LayOutSheet(const std::vector<SheetTile>& tiles, int columns, int scale);

RgbImage DrawSheet(const std::vector<SheetTile>& tiles, const Palette& palette, int columns,
                   int scale);

}  // namespace tesselo::tsl
