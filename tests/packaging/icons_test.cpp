// The installed icons: one for each size the desktop asks for, each the sample tile the editor
// opens with, every tile pixel a square of whole icon pixels in its palette colour.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tsl/palette.h"
#include "tsl/png_codec.h"
#include "tsl/tile.h"

namespace tesselo::tsl {
namespace {

namespace fs = std::filesystem;

const fs::path kInstalled = fs::path(TESSELO_INSTALL_ROOT) / "usr/local";

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct IconCase {
  int size;
};

void PrintTo(const IconCase& c, std::ostream* os) {
  *os << c.size << "x" << c.size;
}

class InstalledIcon : public ::testing::TestWithParam<IconCase> {};

TEST_P(InstalledIcon, IsTheSampleTileDrawnCrisp) {
  const int size = GetParam().size;
  const fs::path data = kInstalled / "share/tesselo";
  const std::vector<uint8_t> tile_bytes = ReadBytes(data / "soon.tsl");
  const TileFileCheck tile = CheckTileFile(tile_bytes, tile_bytes.size());
  ASSERT_TRUE(tile.valid()) << tile.format_problem;
  const Palette palette = ParsePalette(ReadBytes(data / "tesselo.pal"), "tesselo.pal");

  const std::string name = std::to_string(size) + "x" + std::to_string(size);
  const fs::path icon = kInstalled / "share/icons/hicolor" / name / "apps/tesselo.png";
  const Picture picture = DecodePng(ReadBytes(icon), icon.string(), 1024);
  ASSERT_EQ(picture.width, size);
  ASSERT_EQ(picture.height, size);
  // The tile fills the icon exactly, with no blur: each icon pixel is the colour of the tile
  // pixel it lies in, fully opaque.
  ASSERT_EQ(size % tile.width, 0);
  ASSERT_EQ(tile.width, tile.height);
  const int cell = size / tile.width;
  int wrong = 0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const Rgb want = palette[tile.tile.At(x / cell, y / cell)];
      const Rgba got = picture.pixels[static_cast<size_t>(y) * size + x];
      if (got != Rgba{want.r, want.g, want.b, 255} && ++wrong <= 3) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int{got.r} << "," << int{got.g}
                      << "," << int{got.b} << "," << int{got.a};
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, InstalledIcon,
                         ::testing::Values(IconCase{16}, IconCase{32}, IconCase{48}, IconCase{64},
                                           IconCase{128}, IconCase{256}),
                         [](const auto& info) { return "Size" + std::to_string(info.param.size); });

}  // namespace
}  // namespace tesselo::tsl
