// Colours from elsewhere: the palette's levels, the nearest colour, and how imports use them.
#include "tsl/colour_match.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "device/screen.h"
#include "tsl/errors.h"
#include "tsl_fixture.h"

namespace tesselo::tsl::test {
namespace {

// 0 black, 1 white, 2 red, 3 green, 4 blue, 5 grey 130, all others magenta.
const std::vector<std::vector<uint8_t>> kEntries = {{0, 0, 0},  {63, 63, 63}, {63, 0, 0},
                                                    {0, 63, 0}, {0, 0, 63},   {32, 32, 32}};

// Goes through the real file parser, so the entries hold 8-bit levels: 63 in the table is 255 here
// and 32 is 130.
Palette TestPalette() {
  return ParsePalette(PaletteFileBytes(kEntries), "test.pal");
}

// A palette level has six bits. 32 becomes 130, which is 32 * 4 + 32 / 16. The last two rows set a
// higher bit: 0x7F counts as 63, and 0x40 as 0.
TEST(PaletteTest, SpreadsSixBitLevelsAndKeepsOnlyTheirLowBits) {
  struct Row {
    uint8_t level, expected;
  };
  for (const Row& r :
       std::vector<Row>{{0, 0}, {1, 4}, {32, 130}, {63, 255}, {0x7F, 255}, {0x40, 0}}) {
    SCOPED_TRACE(static_cast<int>(r.level));
    EXPECT_EQ(device::DacLevelTo8Bit(r.level), r.expected);
    // The parser is held to the same number as the screen's own function, so the two cannot drift
    // apart unnoticed. Green stays 0 to show that levels do not spill into the next channel.
    const Palette palette = ParsePalette(PaletteFileBytes({{r.level, 0, r.level}}), "p.pal");
    EXPECT_EQ(palette[0], (Rgb{r.expected, 0, r.expected}));
  }
}

// The last two rows are the ties. Magenta fills entries 6 to 255, and the first of them must win;
// 65 is 65 away from both 0 and 130 in each channel, and entry 0 comes before entry 5.
TEST(NearestColourTest, PicksTheClosestAndTheLowerIndexOnATie) {
  const Palette palette = TestPalette();
  struct Row {
    Rgb colour;
    int index;
  };
  const std::vector<Row> rows = {
      {{10, 10, 10}, 0},
      {{250, 250, 250}, 1},
      {{200, 30, 30}, 2},
      {{1, 254, 3}, 3},
      {{0, 0, 255}, 4},
      {{120, 135, 125}, 5},
      {{255, 0, 255}, 6},  // the same colour in entries 6
                           // to 255
      {{65, 65, 65}, 0},   // as far from black as from grey 130
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.colour.r) + "," + std::to_string(r.colour.g) + "," +
                 std::to_string(r.colour.b));
    EXPECT_EQ(NearestColour(palette, r.colour), r.index);
  }
}

// Makes a true-colour PNG with alpha. libpng gets a bare pointer, so pixels must hold w * h
// entries, each laid out as four bytes in the order red, green, blue, alpha.
std::vector<uint8_t> RgbaPng(int w, int h, const std::vector<Rgba>& pixels) {
  png_image image;
  // libpng wants the structure cleared before use, with the version set.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With no buffer, this call just works out the size; the second one writes. The 0 for the row
  // stride means rows without gaps.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
  std::vector<uint8_t> bytes(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr));
  png_image_free(&image);
  bytes.resize(size);
  return bytes;
}

// Writes the palette file before each test body, as the commands name it on their command line.
class ImportColourTest : public TslTest {
 protected:
  ImportColourTest() { dir.Write("test.pal", PaletteFileBytes(kEntries)); }
};

TEST_F(ImportColourTest, TrueColourPixelsTakeTheNearestColour) {
  const std::vector<Rgba> pixels = {{250, 10, 10, 255},   {0, 0, 0, 255},   {128, 128, 128, 255},
                                    {255, 0, 255, 255},   {1, 254, 3, 200}, {40, 40, 40, 0},
                                    {255, 255, 255, 127}, {65, 65, 65, 255}};
  dir.Write("art.png", RgbaPng(4, 2, pixels));
  // Four pixels match no entry exactly: the near red, the grey 128, the near green and the grey
  // 65. The two with alpha 0 and 127 are transparent, become 0 and are not counted, which gives
  // the 4 of 8 in the message.
  const std::vector<uint8_t> expected = {2, 0, 5, 6, 3, 0, 0, 0};
  TslRun run = Run({"import", "art.png", "-o", "art.tsl", "--palette", "test.pal"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.Read("art.tsl"), TileFileBytes(4, 2, expected));
  EXPECT_NE(run.err.find("art.png: 4 of 8 pixels took the nearest palette colour"),
            std::string::npos)
      << run.err;

  // Transparent pixels (alpha below half) take the colour asked for.
  run = Run({"import", "art.png", "-o", "art.tsl", "--palette", "test.pal", "--transparent", "4"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Just the two transparent pixels change to 4. The last pixel stays 0, because that came from
  // its colour and not from transparency.
  EXPECT_EQ(dir.Read("art.tsl"), TileFileBytes(4, 2, {2, 0, 5, 6, 3, 4, 4, 0}));
}

TEST_F(ImportColourTest, IndexedPngKeepsItsIndicesOnlyWithTheTilePalette) {
  // A match by colour would turn the first three into 6, so getting them back unchanged proves
  // that the indices were copied.
  const std::vector<uint8_t> indices = {6, 9, 255, 2};  // 6, 9 and 255 are all magenta
  const Palette palette = TestPalette();
  dir.Write("same.png", EncodeIndexedPng(2, 2, indices, palette, std::nullopt));
  ASSERT_EQ(Run({"import", "same.png", "-o", "same.tsl", "--palette", "test.pal"}).status, 0);
  EXPECT_EQ(dir.Read("same.tsl"), TileFileBytes(2, 2, indices));

  // With one entry different, every pixel goes by its colour.
  Palette other = palette;
  // No pixel uses entry 200, so the decision must rest on the whole palette and not on the colours
  // in use.
  other[200] = Rgb{1, 2, 3};
  dir.Write("other.png", EncodeIndexedPng(2, 2, indices, other, std::nullopt));
  ASSERT_EQ(Run({"import", "other.png", "-o", "other.tsl", "--palette", "test.pal"}).status, 0);
  EXPECT_EQ(dir.Read("other.tsl"), TileFileBytes(2, 2, {6, 6, 6, 2}));
}

TEST(UsesTilePaletteTest, ComparesEveryEntryThePngHas) {
  const Palette palette = TestPalette();
  Picture picture;
  picture.indexed = true;
  for (int i = 0; i < 6; ++i) {
    picture.palette.push_back(Rgba{palette[i].r, palette[i].g, palette[i].b, 255});
  }
  EXPECT_TRUE(UsesTilePalette(picture, palette)) << "a shorter palette that agrees";
  // Moves one channel of the last entry to the edge of what is allowed, then one step beyond. The
  // third change takes back both, so the final check fails on the indexed flag alone.
  picture.palette[5].g += kPaletteRounding;
  EXPECT_TRUE(UsesTilePalette(picture, palette)) << "a level off by the rounding";
  picture.palette[5].g += 1;
  EXPECT_FALSE(UsesTilePalette(picture, palette)) << "a level off by more";
  picture.palette[5].g -= kPaletteRounding + 1;
  picture.indexed = false;
  EXPECT_FALSE(UsesTilePalette(picture, palette));
}

struct ScalingCase {
  std::string what;
  // A plain function pointer, so the lambdas given below must not capture anything.
  int (*scale)(int level);  // a 6-bit level as the other program writes it in 8 bits
  bool keeps_indices;
};

// GoogleTest finds this by its name and argument type and prints the case name in failures instead
// of raw bytes.
void PrintTo(const ScalingCase& c, std::ostream* os) {
  *os << c.what;
}

class PaletteScalingTest : public TslTest, public ::testing::WithParamInterface<ScalingCase> {};

// A sheet drawn in the shipped palette by a program that scales its 6-bit levels its own way
// keeps every index, those of colours the palette holds twice included.
TEST_P(PaletteScalingTest, IndicesKeptWithinRounding) {
  const ScalingCase& c = GetParam();
  const std::vector<uint8_t> file = testing::ReadFileBytes(testing::BuildDir() / "tesselo.pal");
  // Seven bytes of header, then 256 entries of four bytes, of which the first three are read
  // below. The check also guards that indexing.
  ASSERT_EQ(file.size(), 7u + 1024u);
  Palette scaled;
  for (size_t i = 0; i < scaled.size(); ++i) {
    const uint8_t* level = &file[7 + 4 * i];
    scaled[i] = Rgb{static_cast<uint8_t>(c.scale(level[0] & 0x3F)),
                    static_cast<uint8_t>(c.scale(level[1] & 0x3F)),
                    static_cast<uint8_t>(c.scale(level[2] & 0x3F))};
  }
  // Each index appears once, in order, so each entry is tried, including a colour's second copy.
  std::vector<uint8_t> indices(256);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i);
  dir.Write("sheet.png", EncodeIndexedPng(16, 16, indices, scaled, std::nullopt));
  const TslRun run = Run({"import", "sheet.png", "-o", "sheet.tsl"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<uint8_t> tile = dir.Read("sheet.tsl");
  // Eleven bytes stand before the 16 * 16 pixels, which are compared without them.
  ASSERT_EQ(tile.size(), 11u + 256u);
  const std::vector<uint8_t> got(tile.begin() + 11, tile.end());
  if (c.keeps_indices) {
    EXPECT_EQ(got, indices);
    // Nothing on standard error means that no pixel was reported as matched by colour.
    EXPECT_EQ(run.err, "");
  } else {
    // Three levels off is another palette: the colours decide, and a colour the palette holds
    // twice takes the lower index.
    EXPECT_NE(got, indices);
  }
}

// The first two scalings differ by at most a rounding step: level 15 gives 60 in one and 61 in the
// other. Times 4 turns 63 into 252, three short of 255. The case names become test names, so they
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Scalings, PaletteScalingTest,
    ::testing::Values(
        ScalingCase{"bit_repetition", [](int l) { return (l << 2) | (l >> 4); }, true},
        ScalingCase{"times_255_over_63", [](int l) { return (l * 255 + 31) / 63; }, true},
        ScalingCase{"times_4", [](int l) { return l * 4; }, false}),
    [](const ::testing::TestParamInfo<ScalingCase>& info) { return info.param.what; });

}  // namespace
}  // namespace tesselo::tsl::test
