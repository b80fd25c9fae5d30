// A tile to PNG and back gives the very same file, whatever the palette's duplicate colours.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tsl/png_codec.h"
#include "tsl_fixture.h"

namespace tesselo::tsl::test {
namespace {

// Writes tiles, turns them into PNG files with tsl and reads those back with DecodePng or with tsl
// import, comparing indices and whole files. The chain holds because the PNG carries palette
// indices, not only colours, so two entries of equal colour stay apart. Size feeds the round trip;
// the other tests cover scaling, transparency and a palette named on the command line.
struct Size {
  int w, h;
};

void PrintTo(const Size& size, std::ostream* os) {
  *os << size.w << " x " << size.h;
}

class RoundTripTest : public TslTest, public ::testing::WithParamInterface<Size> {};

TEST_P(RoundTripTest, TileToPngToTileKeepsEveryByte) {
  const auto [w, h] = GetParam();
  const std::vector<uint8_t> original = TileFileBytes(w, h, PatternPixels(w, h));
  dir.Write("tile.tsl", original);

  TslRun run = Run({"png", "tile.tsl"});
  ASSERT_EQ(run.status, 0) << run.err;
  // No -o was given, so the output takes the tile's name with .png.
  const Picture picture = DecodePng(dir.Read("tile.png"), "tile.png", 20);
  EXPECT_TRUE(picture.indexed);
  EXPECT_EQ(picture.width, w);
  EXPECT_EQ(picture.height, h);
  EXPECT_EQ(picture.palette.size(), 256u);
  EXPECT_EQ(picture.indices, PatternPixels(w, h));

  run = Run({"import", "tile.png", "-o", "back.tsl"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(dir.Read("back.tsl"), original);
}

// Both limits, 1 and 20, and an oblong size, which would show width and height swapped.
INSTANTIATE_TEST_SUITE_P(Sizes, RoundTripTest,
                         ::testing::Values(Size{1, 1}, Size{16, 16}, Size{20, 20}, Size{20, 3}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

TEST_F(TslTest, PngScalesByWholePixelsAndMarksTheTransparentIndex) {
  const std::vector<uint8_t> pixels = {0, 7, 7, 0, 9, 0};  // 3 x 2
  dir.Write("t.tsl", TileFileBytes(3, 2, pixels));
  const TslRun run = Run({"png", "t.tsl", "-o", "big.png", "--scale", "4", "--transparent=7"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Picture picture = DecodePng(dir.Read("big.png"), "big.png", 20);
  ASSERT_EQ(picture.width, 12);
  ASSERT_EQ(picture.height, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 12; ++x) {
      // Each source pixel becomes a 4 x 4 block: (5, 4) comes from column 1, row 1, which is
      // pixels[4] = 9.
      ASSERT_EQ(picture.indices[y * 12 + x], pixels[(y / 4) * 3 + x / 4]) << x << ", " << y;
    }
  }
  for (size_t i = 0; i < picture.palette.size(); ++i) {
    EXPECT_EQ(picture.palette[i].a, i == 7 ? 0 : 255) << "entry " << i;
  }
  // The transparent index comes back as itself when asked for, and as 0 otherwise.
  dir.Write("small.png", EncodeIndexedPng(3, 2, pixels, ReadPalette(files, std::nullopt), 7));
  ASSERT_EQ(Run({"import", "small.png", "-o", "a.tsl", "--transparent", "7"}).status, 0);
  EXPECT_EQ(dir.Read("a.tsl"), TileFileBytes(3, 2, pixels));
  ASSERT_EQ(Run({"import", "small.png", "-o", "b.tsl", "--transparent", "0"}).status, 0);
  EXPECT_EQ(dir.Read("b.tsl"), TileFileBytes(3, 2, {0, 0, 0, 0, 9, 0}));
}

TEST_F(TslTest, PngTakesTheColoursOfThePaletteGiven) {
  dir.Write("my.pal", PaletteFileBytes({{0, 0, 0}, {63, 32, 1}}));
  dir.Write("t.tsl", TileFileBytes(2, 1, {1, 0}));
  ASSERT_EQ(Run({"png", "t.tsl", "--palette", "my.pal"}).status, 0);
  const Picture picture = DecodePng(dir.Read("t.png"), "t.png", 20);
  // Palette files hold 0 to 63 and the picture 0 to 255: 63 becomes 255, 32 becomes 130 and 1
  // becomes 4. Plain multiplying by four would give 252 and 128 for the first two.
  EXPECT_EQ(picture.pixels[0], (Rgba{255, 130, 4, 255}));
  EXPECT_EQ(picture.pixels[1], (Rgba{0, 0, 0, 255}));
}

}  // namespace
}  // namespace tesselo::tsl::test
