/*
 * Draws panels and prompt boxes over a patterned screen and reads pixels back, inside the box and
 * just outside it. The fixture keeps a copy of the patterned screen in before, so a box that
 * paints too far or is badly removed differs from it. The copy holds rows of 320 pixels, so (x, y)
 * is at y * 320 + x.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "support/harness.h"
#include "toolkit/boxes.h"
#include "toolkit_test_support.h"

namespace tesselo::toolkit {
namespace {

using toolkit_test::FillPattern;

class Panels : public ::testing::Test {
 protected:
  void SetUp() override {
    t.EnterGraphicsWithFontAndMouse();
    FillPattern(t.m);
    before = t.Screen();
  }

  testing::TestProgram t;
  std::vector<uint8_t> before;
};

TEST_F(Panels, NarrowestPanelHasFourRingsAndOneInteriorPixel) {
  DrawPanel(t.tk, 100, 50, 8, 8);
  constexpr uint8_t kRingColours[] = {19, 21, 22, 21, 0};
  for (int y = 48; y <= 60; ++y) {
    for (int x = 98; x <= 110; ++x) {
      const int dx = x - 100, dy = y - 50;
      const bool inside = dx >= 0 && dx <= 8 && dy >= 0 && dy <= 8;
      // A size of 8 covers 9 pixels, 100 to 108, as the far edge is included. The smallest
      // distance to an edge picks the ring: (101, 54) gives 1, colour 21, and the centre (104, 54)
      // alone gives 4, the last index.
      const uint8_t expected =
          inside ? kRingColours[std::min({dx, dy, 8 - dx, 8 - dy})] : before[y * 320 + x];
      ASSERT_EQ(t.Pixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(Panels, WidePanelClearsItsInterior) {
  DrawPanel(t.tk, 10, 20, 40, 12);
  EXPECT_EQ(t.Pixel(50, 32), 19);
  EXPECT_EQ(t.Pixel(13, 23), 21);
  EXPECT_EQ(t.Pixel(46, 28), 0);
  EXPECT_EQ(t.Pixel(14, 24), 0);
  EXPECT_EQ(t.Pixel(45, 23), 21);
  EXPECT_EQ(t.Pixel(51, 32), before[32 * 320 + 51]);
}

TEST_F(Panels, PromptBoxIsRaisedWithSunkenStripAndWell) {
  DrawPromptBox(t.tk, "");
  struct Spot {
    int x, y;
    uint8_t colour;
  };
  // The box spans (120, 80) to (190, 121). Its raised edge has 60 at the top and left, 51 at the
  // bottom and right; the sunken strip and well swap the two.
  const Spot spots[] = {
      {120, 80, 60},  {120, 121, 51}, {190, 80, 51},  {150, 121, 51}, {190, 121, 51},
      {150, 100, 54}, {125, 115, 54}, {189, 120, 54}, {121, 81, 51},  {121, 89, 51},
      {150, 90, 60},  {189, 85, 60},  {130, 95, 51},  {130, 106, 60}, {150, 106, 60},
      {180, 96, 60},  {131, 96, 54},  {179, 105, 54},
  };
  for (const Spot& s : spots) EXPECT_EQ(t.Pixel(s.x, s.y), s.colour) << s.x << "," << s.y;
  EXPECT_EQ(t.Pixel(119, 80), before[80 * 320 + 119]);
  EXPECT_EQ(t.Pixel(191, 121), before[121 * 320 + 191]);
  EXPECT_EQ(t.Pixel(120, 122), before[122 * 320 + 120]);
  EXPECT_TRUE(t.host.mouse().visible());
}

struct TitleRow {
  int length;
  int left;
};

void PrintTo(const TitleRow& row, std::ostream* os) {
  *os << row.length << " characters";
}

class PromptTitle : public Panels, public ::testing::WithParamInterface<TitleRow> {};

TEST_P(PromptTitle, IsCentredOnTheScreen) {
  const TitleRow row = GetParam();
  toolkit_test::SetSolidGlyph(t.tk, 'X');
  DrawPromptBox(t.tk, std::string(row.length, 'X'));
  // Characters are 6 pixels wide: 10 of them from 130 end at 189, and the middle is 159.5, that of
  // a 320-pixel screen.
  const int right = row.left + 6 * row.length - 1;
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(t.Pixel(row.left, 83 + r), 30 - r);
    EXPECT_EQ(t.Pixel(right, 83 + r), 30 - r);
  }
  EXPECT_EQ(t.Pixel(row.left - 1, 86), 54);
  // Ten characters reach 189, so the next pixel is already the box's right edge.
  EXPECT_EQ(t.Pixel(right + 1, 86), right + 1 == 190 ? 51 : 54);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PromptTitle,
                         ::testing::Values(TitleRow{6, 142}, TitleRow{10, 130}, TitleRow{1, 157}));

TEST_F(Panels, PromptBoxRestoresTheScreenPixelForPixel) {
  DrawPromptBox(t.tk, "Save As...");
  // Without this, a box that drew nothing would pass the restore check.
  ASSERT_NE(t.Screen(), before);
  RemovePromptBox(t.tk);
  EXPECT_EQ(t.Screen(), before);
  EXPECT_TRUE(t.host.mouse().visible());
}

TEST_F(Panels, PromptForTextAsksAndPutsTheScreenBack) {
  t.Script("type ab\nkey Enter");
  EXPECT_EQ(PromptForText(t.tk, "Load...", 8), "ab");
  EXPECT_EQ(t.Screen(), before);
  EXPECT_TRUE(t.host.mouse().visible());
}

}  // namespace
}  // namespace tesselo::toolkit
