// Tile files as tsl reads and writes them. A tile loads when the editor would load it (the same
// device-layer checks); it is valid when, on top of that, the file is exactly what the editor
// writes: the mark, a length field of w * h + 4, a width field of 8 * w and nothing after it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tesselo::tsl {

struct Tile {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // palette indices, row by row from the top
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

struct TileFileCheck {
  uint64_t file_size = 0;
  bool block_known = false;  // the block header is in the file: width and height mean something
  int width = 0;             // as the editor takes it (the width field / 8, rounded)
  int height = 0;
  std::string load_problem;    // why the editor refuses the file; empty when it loads
  std::string format_problem;  // the first way the file departs from the layout; empty if none
  Tile tile;                   // as the editor loads it, when it loads

  bool loads() const { return load_problem.empty(); }
  bool valid() const { return format_problem.empty(); }
};

// Enough of a file to check it: the header, the largest data and one byte more.
inline constexpr size_t kTileReadLimit = 7 + 0xFFFF + 1;

// Checks a tile file's bytes (its first kTileReadLimit bytes at least); `file_size` is the whole
// file's size.
TileFileCheck CheckTileFile(std::span<const uint8_t> bytes, uint64_t file_size);

// Reads a tile as the editor would load it; throws Failure ("NAME: not a tile file: ...") when
// the editor would refuse it.
Tile ReadTile(platform::FileSystem& files, const std::string& name);

// The tile file the editor writes for `tile`.
std::vector<uint8_t> EncodeTileFile(const Tile& tile);

}  // namespace tesselo::tsl
