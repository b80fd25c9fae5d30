// The contact sheet: its size, where tiles, frames and names land, and the names shown.
#include "tsl/sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/bios_font.h"
#include "tsl/png_codec.h"
#include "tsl_fixture.h"

namespace tesselo::tsl::test {
namespace {

Palette Greys() {
  Palette palette;
  for (size_t i = 0; i < palette.size(); ++i) {
    palette[i] = Rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7};
  }
  return palette;
}

TEST(SheetLabelTest, ShowsTheBareNameInCharactersTheFontHas) {
  struct Row {
    std::string file, label;
  };
  for (const Row& r : std::vector<Row>{{"house.tsl", "house"},
                                       {"../art/TREE.TSL", "TREE"},
                                       {"a.b", "a.b"},
                                       {"caf\xC3\xA9.tsl", "caf??"},
                                       {"abcdefghijklmnopq.tsl", "abcdefghijklmno~"},
                                       {"abcdefghijklmnop.tsl", "abcdefghijklmnop"}}) {
    SCOPED_TRACE(r.file);
    EXPECT_EQ(SheetLabel(r.file), r.label);
  }
}

TEST(SheetLayoutTest, CellsFitTheLargestTileAndTheLongestName) {
  struct Row {
    std::string what;
    std::vector<SheetTile> tiles;
    int columns, scale;
    int width, height, cell_width, cell_height;
  };
  const Tile small{2, 3, std::vector<uint8_t>(6, 1)};
  const Tile large{20, 20, std::vector<uint8_t>(400, 2)};
  const std::vector<Row> rows = {
      // cell: max(20 * 4 + 2, 5 * 8) = 82 wide; 82 + 4 + 8 = 94 high.
      {"three in two columns",
       {{"house", large}, {"a", small}, {"b", small}},
       2,
       4,
       8 + 82 + 8 + 82 + 8,
       8 + 94 + 8 + 94 + 8,
       82,
       94},
      // cell: max(2 * 1 + 2, 10 * 8) = 80 wide; 3 + 2 + 4 + 8 = 17 high; one column only.
      {"long name", {{"longername", small}}, 8, 1, 8 + 80 + 8, 8 + 17 + 8, 80, 17},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const SheetLayout layout = LayOutSheet(r.tiles, r.columns, r.scale);
    EXPECT_EQ(layout.width, r.width);
    EXPECT_EQ(layout.height, r.height);
    EXPECT_EQ(layout.cell_width, r.cell_width);
    EXPECT_EQ(layout.cell_height, r.cell_height);
    const RgbImage image = DrawSheet(r.tiles, Greys(), r.columns, r.scale);
    EXPECT_EQ(image.width, r.width);
    EXPECT_EQ(image.height, r.height);
  }
}

class SheetPixelsTest : public TslTest {};

TEST_F(SheetPixelsTest, TilesFramesAndNamesLandInTheirCells) {
  // Tile A: 2 x 1, indices 10 and 200. Tile B: 1 x 1, index 99. Scale 3, two columns.
  dir.Write("A.tsl", TileFileBytes(2, 1, {10, 200}));
  dir.Write("B.tsl", TileFileBytes(1, 1, {99}));
  std::vector<uint8_t> pal = PaletteFileBytes({});
  pal[7 + 4 * 10] = 63;  // entry 10 red
  pal[7 + 4 * 10 + 2] = 0;
  pal[7 + 4 * 200 + 1] = 63;  // entry 200 white
  pal[7 + 4 * 200 + 2] = 63;
  pal[7 + 4 * 99] = 0;  // entry 99 blue
  dir.Write("sheet.pal", pal);
  const TslRun run =
      Run({"sheet", "out.png", "A.tsl", "B.tsl", "--scale", "3", "--palette", "sheet.pal"});
  ASSERT_EQ(run.status, 0) << run.err;

  const Picture sheet = DecodePng(dir.Read("out.png"), "out.png", 200);
  // Cells 8 x 2 + 2 = 8 wide (the one-letter names) and 3 + 2 + 4 + 8 = 17 high.
  ASSERT_EQ(sheet.width, 8 + 8 + 8 + 8 + 8);
  ASSERT_EQ(sheet.height, 8 + 17 + 8);
  auto at = [&](int x, int y) {
    const Rgba p = sheet.pixels[static_cast<size_t>(y * sheet.width + x)];
    return Rgb{p.r, p.g, p.b};
  };
  EXPECT_EQ(at(0, 0), kSheetGround);
  // Tile A's frame fills its 8-pixel cell, from (8, 8); its pixels start at (9, 9).
  EXPECT_EQ(at(8, 8), kSheetFrame);
  EXPECT_EQ(at(15, 12), kSheetFrame);
  EXPECT_EQ(at(9, 9), (Rgb{255, 0, 0}));
  EXPECT_EQ(at(11, 11), (Rgb{255, 0, 0}));
  EXPECT_EQ(at(12, 9), (Rgb{255, 255, 255}));
  EXPECT_EQ(at(14, 11), (Rgb{255, 255, 255}));
  // Tile B (3 + 2 = 5 pixels framed) centred in the cell at x 24: frame from x 25, bottom-aligned.
  EXPECT_EQ(at(24, 12), kSheetGround);
  EXPECT_EQ(at(25, 8), kSheetFrame);
  EXPECT_EQ(at(26, 9), (Rgb{0, 0, 255}));
  EXPECT_EQ(at(28, 11), (Rgb{0, 0, 255}));
  EXPECT_EQ(at(29, 12), kSheetFrame);
  // The names, 4 pixels below the tile area, in the font's pixels.
  for (const auto& [letter, left] : std::vector<std::pair<char, int>>{{'A', 8}, {'B', 24}}) {
    const auto glyph = device::BiosGlyph(static_cast<unsigned char>(letter));
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        const bool ink = glyph[row] & (0x80 >> col);
        ASSERT_EQ(at(left + col, 8 + 5 + 4 + row), ink ? kSheetText : kSheetGround)
            << letter << " at " << col << ", " << row;
      }
    }
  }
}

}  // namespace
}  // namespace tesselo::tsl::test
