/*
 * Works out how a picture divides into cells, names the cells and copies their pixels out. GridOf
 * sets the column count with which RectOf turns an index into a rectangle, so CutCell and
 * CellIsEmpty look at the same pixels only when both get the same grid and tile size.
 * DefaultSlicePrefix tries its names through SliceName before it settles on a prefix.
 */
#include "tsl/slice.h"

#include <algorithm>
#include <cctype>

#include "device/file_name.h"
#include "platform/path_text.h"
#include "tsl/colour_match.h"

namespace tesselo::tsl {
namespace {

struct CellRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Cells of the last column and row stop at the picture's edge: with a width of 50 and tiles of 20,
// cell 2 starts at 40 and is 10 wide.
CellRect RectOf(const Tile& whole, const CellGrid& grid, int tile_w, int tile_h, int index) {
  CellRect r;
  r.x = (index % grid.columns) * tile_w;
  r.y = (index / grid.columns) * tile_h;
  r.w = std::min(tile_w, whole.width - r.x);
  r.h = std::min(tile_h, whole.height - r.y);
  return r;
}

}  // namespace

CellGrid GridOf(int width, int height, int tile_w, int tile_h, bool partial) {
  // Adding one less than the tile size makes the division round up: 50 / 20 is 2 but (50 + 19) /
  // 20 is 3, while 40 still gives 2.
  const int round_up_w = partial ? tile_w - 1 : 0;
  const int round_up_h = partial ? tile_h - 1 : 0;
  return CellGrid{(width + round_up_w) / tile_w, (height + round_up_h) / tile_h};
}

int NumberDigits(int count) {
  int digits = 1;
  for (int limit = 10; count >= limit; limit *= 10) ++digits;
  return digits;
}

std::string DefaultSlicePrefix(const std::string& picture_name, int count) {
  const int digits = NumberDigits(count);
  std::string leaf(platform::LeafOf(picture_name));
  leaf = leaf.substr(0, leaf.find('.'));
  std::string prefix;
  for (char c : leaf) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') prefix += c;
  }
  // A leaf of dashes alone finds no position and is erased whole, which leads to "tile" below.
  prefix.erase(0, prefix.find_first_not_of('-'));  // a name may not begin with "-"
  if (prefix.empty()) prefix = "tile";
  prefix.resize(std::min<size_t>(prefix.size(), static_cast<size_t>(kTileNameChars - digits)));
  // com.png cut into four tiles would give COM1 to COM4, which DOS and Windows take for ports.
  for (int i = 0; i < count; ++i) {
    if (!device::IsDeviceName(SliceName(prefix, i, digits))) continue;
    // One more character goes, so that the '_' still fits.
    prefix.resize(
        std::min<size_t>(prefix.size(), static_cast<size_t>(kTileNameChars - digits - 1)));
    return prefix + '_';
  }
  return prefix;
}

std::string SliceName(const std::string& prefix, int index, int digits) {
  std::string number = std::to_string(index + 1);
  // Without the floor of 0 a negative difference would become a huge size_t.
  number.insert(0, static_cast<size_t>(std::max(0, digits - static_cast<int>(number.size()))), '0');
  return prefix + number;
}

Tile CutCell(const Tile& whole, const CellGrid& grid, int tile_w, int tile_h, int index) {
  const CellRect r = RectOf(whole, grid, tile_w, tile_h, index);
  Tile tile{r.w, r.h, {}};
  tile.pixels.reserve(static_cast<size_t>(r.w * r.h));
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) tile.pixels.push_back(whole.At(x, y));
  }
  return tile;
}

bool CellIsEmpty(const Picture& picture, const Tile& whole, const CellGrid& grid, int tile_w,
                 int tile_h, int index, std::optional<int> transparent) {
  const CellRect r = RectOf(whole, grid, tile_w, tile_h, index);
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) {
      // One index serves both pixel arrays, so `picture` and `whole` must have the same size.
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(whole.width) + x;
      const bool see_through = picture.pixels[i].a < kOpaqueFrom;
      if (!see_through && !(transparent && whole.pixels[i] == *transparent)) return false;
    }
  }
  return true;
}

}  // namespace tesselo::tsl
