// The tools that scroll, recolour and resize the tile.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "editor/tools_fixture.h"

namespace tesselo::editor {
namespace {

// Where the pixel that ends up at (x, y) came from.
using Source = std::function<std::pair<int, int>(int x, int y)>;

// The source function runs backwards, from a final position to the one held before the first
// press, so it describes the result of all presses together.
struct ScrollCase {
  const char* name;
  int column;
  int row;
  int width;
  int height;
  int presses;
  Source source;
};

// Without this, GoogleTest would print the raw bytes of the struct.
void PrintTo(const ScrollCase& c, std::ostream* os) {
  *os << c.name;
}

class ScrollTest : public ToolsTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollTest, MovesThePixelsWithWrapAround) {
  const ScrollCase& c = GetParam();
  // The direct size change needs no DrawGrid: the outline lies on the grid lines, and this test
  // looks only at cell interiors and the Preview.
  ed.TileWidth = static_cast<int16_t>(c.width);
  ed.TileHeight = static_cast<int16_t>(c.height);
  const std::vector<uint8_t> before = PreviewPixels();
  for (int k = 0; k < c.presses; ++k) Press(c.column, c.row);
  for (int y = 1; y <= 20; ++y) {
    for (int x = 1; x <= 20; ++x) {
      const auto [sx, sy] = c.source(x, y);
      // The saved pixels are indexed from 0, row by row, while sx and sy count from 1: (2, 1) is
      // index 1 and (1, 2) is index 20.
      ASSERT_EQ(Preview(x, y), before[(sy - 1) * 20 + (sx - 1)])
          << "pixel (" << x << ", " << y << ") should come from (" << sx << ", " << sy << ")";
    }
  }
  EXPECT_TRUE(GridMirrorsPreview());
  EXPECT_EQ(ed.TileWidth, c.width);
  EXPECT_EQ(ed.TileHeight, c.height);
}

// For presses that add up to whole turns, and for tiles one column wide, which have nothing to
// turn.
const Source kUnmoved = [](int x, int y) { return std::pair{x, y}; };

// The horizontal scrolls turn only the tile's own columns, the vertical ones all 20 rows.
std::vector<ScrollCase> ScrollCases() {
  return {
      {"LeftOnce16", 3, 1, 16, 16, 1,
       [](int x, int y) {
         // Each pixel comes from its right neighbour: x = 1 takes column 2, and x = 16 takes 16 %
         // 16 + 1 = column 1.
         return x <= 16 && y <= 16 ? std::pair{x % 16 + 1, y} : std::pair{x, y};
       }},
      {"LeftSixteenTimes16", 3, 1, 16, 16, 16, kUnmoved},
      {"RightOnce16", 4, 1, 16, 16, 1,
       [](int x, int y) {
         // Adding 14 steps back by one in a ring of 16 without a negative remainder: x = 1 takes
         // 15 % 16 + 1 = column 16, and x = 2 takes column 1.
         return x <= 16 && y <= 16 ? std::pair{(x + 14) % 16 + 1, y} : std::pair{x, y};
       }},
      {"LeftOnce5x3", 3, 1, 5, 3, 1,
       [](int x, int y) {
         return x <= 5 && y <= 3 ? std::pair{x % 5 + 1, y} : std::pair{x, y};
       }},
      {"RightOnce20", 4, 1, 20, 20, 1,
       [](int x, int y) {
         return std::pair{(x + 18) % 20 + 1, y};
       }},
      {"LeftOneWide", 3, 1, 1, 16, 1, kUnmoved},
      {"RightOneWide", 4, 1, 1, 16, 3, kUnmoved},
      {"UpOnce16", 3, 2, 16, 16, 1,
       [](int x, int y) {
         // The ring is 20 rows long whatever the tile's height, so row 20 takes row 1, and row 16
         // takes row 17 from below the tile.
         return std::pair{x, y % 20 + 1};
       }},
      {"UpTwentyTimes16", 3, 2, 16, 16, 20, kUnmoved},
      {"DownOnce4x4", 4, 2, 4, 4, 1,
       [](int x, int y) {
         // Columns right of the 4-wide tile move as well. Row 1 takes 19 % 20 + 1 = row 20.
         return std::pair{x, (y + 18) % 20 + 1};
       }},
      {"DownTwentyTimes16", 4, 2, 16, 16, 20, kUnmoved},
  };
}

INSTANTIATE_TEST_SUITE_P(Scrolls, ScrollTest, ::testing::ValuesIn(ScrollCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolsTest, ScrollUpTakesTheTopRowOutOfTheTile) {
  const uint8_t top_left = Preview(1, 1);
  const uint8_t row17 = Preview(5, 17);
  Press(3, 2);
  EXPECT_EQ(Preview(1, 20), top_left);
  EXPECT_EQ(Preview(5, 16), row17);
}

struct ColourCase {
  const char* name;
  int column;  // 5 up, 6 down
  int before;
  int presses;
  int after;
};

void PrintTo(const ColourCase& c, std::ostream* os) {
  *os << c.name;
}

class ColourShiftTest : public ToolsTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourShiftTest, ShiftsIndicesAboveFifteenInsideTheTile) {
  const ColourCase& c = GetParam();
  // These three pixels change in the Preview alone, so the grid is out of step with it until the
  // tool redraws it, also outside the tile.
  SetPreview(3, 4, c.before);
  SetPreview(17, 4, c.before);  // right of the 16 x 16 tile
  SetPreview(3, 17, c.before);  // below it
  const uint8_t neighbour = Preview(4, 4);
  for (int k = 0; k < c.presses; ++k) Press(c.column, 1);
  EXPECT_EQ(Preview(3, 4), c.after);
  EXPECT_EQ(Preview(17, 4), c.before);
  EXPECT_EQ(Preview(3, 17), c.before);
  const int step = c.column == 5 ? 1 : -1;
  // The neighbour starts at 16 + 256 % 240 = 32, and the four presses down bring it to 28, so it
  // stays clear of 15, where shifting stops.
  EXPECT_EQ(Preview(4, 4), (neighbour + step * c.presses) & 0xFF);
  EXPECT_TRUE(GridMirrorsPreview());
}

// 255 counts up to 0, which is below 16, so further presses leave it alone. In the same way 16
// counts down to 15 and stays there.
INSTANTIATE_TEST_SUITE_P(Colours, ColourShiftTest,
                         ::testing::Values(ColourCase{"UpFrom255WrapsTo0", 5, 255, 1, 0},
                                           ColourCase{"UpFrom255ThenStaysAt0", 5, 255, 3, 0},
                                           ColourCase{"UpLeaves15", 5, 15, 2, 15},
                                           ColourCase{"UpFrom16", 5, 16, 1, 17},
                                           ColourCase{"DownFrom16To15", 6, 16, 1, 15},
                                           ColourCase{"DownFrom16StaysAt15", 6, 16, 4, 15},
                                           ColourCase{"DownLeaves0", 6, 0, 1, 0},
                                           ColourCase{"DownFrom200", 6, 200, 2, 198}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SizeCase {
  const char* name;
  int column;
  int row;
  int width;
  int height;
  int new_width;
  int new_height;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.name;
}

class SizeTest : public ToolsTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeTest, ChangesTheSizeWithinItsBoundsAndNoPixel) {
  const SizeCase& c = GetParam();
  ed.TileWidth = static_cast<int16_t>(c.width);
  ed.TileHeight = static_cast<int16_t>(c.height);
  // Puts the outline at the starting size, so that the checks below see the tool move it from
  // there.
  DrawGrid(ed);
  const std::vector<uint8_t> before = PreviewPixels();
  Press(c.column, c.row);
  EXPECT_EQ(ed.TileWidth, c.new_width);
  EXPECT_EQ(ed.TileHeight, c.new_height);
  EXPECT_EQ(PreviewPixels(), before);
  // The outline's far corner follows the size; the old one's side is a grid line again.
  EXPECT_EQ(t.Pixel(14 + 5 * c.new_width, 26 + 5 * c.new_height), 26);
  // Row 28 runs beside the first row of cells and column 16 through the first column, so both
  // probes meet the outline even when a side is 1. Going from 16 to 17 wide moves the right side
  // from x = 94 to x = 99.
  EXPECT_EQ(t.Pixel(14 + 5 * c.new_width, 28), 26);
  // At a bound the size stays the same, so the old side is still the current one and must not turn
  // back into a grid line.
  if (c.new_width != c.width) {
    EXPECT_EQ(t.Pixel(14 + 5 * c.width, 28), 21);
  }
  if (c.new_height != c.height) {
    EXPECT_EQ(t.Pixel(16, 26 + 5 * c.height), 21);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizeTest,
                         ::testing::Values(SizeCase{"Wider", 7, 1, 16, 16, 17, 16},
                                           SizeCase{"WiderAt20", 7, 1, 20, 5, 20, 5},
                                           SizeCase{"Narrower", 8, 1, 16, 16, 15, 16},
                                           SizeCase{"NarrowerAt1", 8, 1, 1, 7, 1, 7},
                                           SizeCase{"Taller", 7, 2, 16, 16, 16, 17},
                                           SizeCase{"TallerAt20", 7, 2, 3, 20, 3, 20},
                                           SizeCase{"Shorter", 8, 2, 16, 16, 16, 15},
                                           SizeCase{"ShorterAt1", 8, 2, 9, 1, 9, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tesselo::editor
