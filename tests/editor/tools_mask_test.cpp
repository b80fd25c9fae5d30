// SaveMask, and how the "Mask Color" prompt's text becomes a colour.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "editor/tools_fixture.h"
#include "editor/tools_internal.h"

namespace tesselo::editor {
namespace {

// Drives the mask tool from the button press to the bytes on disk, then checks the conversion of
// prompt text to a colour by itself. The fixture plants black pixels in and around a 16 x 8 tile.
// The tests press the mask cell with a scripted file name and compare the saved file with the
// Preview, which must survive the save unchanged.
class SaveMaskTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    ed.TileWidth = 16;
    ed.TileHeight = 8;
    DrawGrid(ed);
    // Some black pixels in the tile, and some just outside it.
    for (int k = 1; k <= 16; ++k) SetPreview(k, (k * 3) % 8 + 1, 0);
    // One column right of the tile and one row below it, so a mask cut to the wrong size would
    // pick them up.
    SetPreview(17, 1, 0);
    SetPreview(1, 9, 0);
  }
};

TEST_F(SaveMaskTest, WritesTheMaskAndLeavesTheScreenAsItWas) {
  const std::vector<uint8_t> screen = t.Screen();
  const int16_t cell = ed.ToolCell;
  Press(2, 2, "type m\nkey Enter");
  EXPECT_EQ(t.Screen(), screen);

  const std::vector<uint8_t> file = dir.Read("m.tsl");
  // Eleven bytes come before the pixels, then 16 * 8 = 128 pixels of one byte each.
  ASSERT_EQ(file.size(), 139u);
  EXPECT_EQ(file[0], 0xFD);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 3, file.begin() + 11),
            (std::vector<uint8_t>{0xCA, 0x01, 0x84, 0x00, 0x80, 0x00, 0x08, 0x00}));
  for (int y = 1; y <= 8; ++y) {
    for (int x = 1; x <= 16; ++x) {
      ASSERT_EQ(file[11 + (y - 1) * 16 + (x - 1)], Preview(x, y) == 0 ? 255 : 0)
          << "pixel (" << x << ", " << y << ")";
    }
  }
  EXPECT_EQ(ed.ToolCell, cell) << "the mask cell does not record itself";
}

TEST_F(SaveMaskTest, AMaskThatCannotBeSavedStillGivesBackThePreview) {
  // A directory already holds the name the tool would write to, so the save has to fail.
  std::filesystem::create_directory(dir.path() / "bad.tsl");
  const std::vector<uint8_t> screen = t.Screen();
  Press(2, 2, "type bad\nkey Enter\nkey Esc\nwait 3");
  EXPECT_EQ(t.Screen(), screen);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "bad.tsl"));
}

struct MaskTextCase {
  const char* text;
  int16_t colour;
};

void PrintTo(const MaskTextCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

class MaskColourTest : public ::testing::TestWithParam<MaskTextCase> {};

// Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Numbers outside 0 to 255 give 0,
// and reading stops at the first character that cannot continue the number, so 12x gives 12.
TEST_P(MaskColourTest, ReadsTheLeadingNumberRoundedHalfToEven) {
  EXPECT_EQ(tools::MaskColour(GetParam().text), GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(Texts, MaskColourTest,
                         ::testing::Values(MaskTextCase{"", 0}, MaskTextCase{"0", 0},
                                           MaskTextCase{"7", 7}, MaskTextCase{"255", 255},
                                           MaskTextCase{"256", 0}, MaskTextCase{"300", 0},
                                           MaskTextCase{"-1", 0}, MaskTextCase{"2.5", 2},
                                           MaskTextCase{"3.5", 4}, MaskTextCase{".5", 0},
                                           MaskTextCase{"12x", 12}, MaskTextCase{"abc", 0},
                                           MaskTextCase{"1e2", 100}, MaskTextCase{"9e9", 0}));

}  // namespace
}  // namespace tesselo::editor
