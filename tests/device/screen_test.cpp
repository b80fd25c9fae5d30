/*
 * Draws on the 320 x 200 screen of a machine and compares the pixels, palette and other state left
 * behind. Shape tests gather the coordinates that hold one ink colour and compare them with a set
 * built apart from the drawing code by Rect, Border and Join. ScreenTest enters graphics mode
 * before its test bodies run, while tests directly on DeviceTest begin outside it, to check the
 * switch itself and the refusal to draw before it. The rounding and default palette tests need no
 * machine.
 */
#include "device/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "device/blocks.h"
#include "device_fixture.h"

namespace tesselo::device {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Must differ from 0, the value of an empty screen, or drawn pixels could not be told from
// untouched ones.
constexpr uint8_t kInk = 9;

// Both corners belong to the set. A right or bottom that lies before left or top gives an empty
// set, which Border relies on for shapes too thin to have an inside.
PixelSet Rect(int left, int top, int right, int bottom) {
  PixelSet set;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) set.insert({x, y});
  }
  return set;
}

PixelSet Border(int left, int top, int right, int bottom) {
  PixelSet set = Rect(left, top, right, bottom);
  for (const auto& inside : Rect(left + 1, top + 1, right - 1, bottom - 1)) set.erase(inside);
  return set;
}

PixelSet Join(PixelSet a, const PixelSet& b) {
  a.insert(b.begin(), b.end());
  return a;
}

class ScreenTest : public DeviceTest {
 protected:
  void SetUp() override { EnterGraphics(); }

  PixelSet PixelsOf(uint8_t colour) const {
    PixelSet set;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (Pixel(x, y) == colour) set.insert({x, y});
      }
    }
    return set;
  }
};

// Shapes: the pixels an operation sets, exactly, on an empty screen.
struct ShapeCase {
  // Becomes part of the test's name at instantiation, so it must be unique and hold only letters,
  // digits and underscores.
  std::string name;
  std::function<void(Machine&)> draw;
  PixelSet expected;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << c.name;
}

// DeviceTest already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ShapeTest : public ScreenTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeTest, SetsExactlyTheExpectedPixels) {
  GetParam().draw(m);
  EXPECT_EQ(PixelsOf(kInk), GetParam().expected);
  // Of the 320 x 200 = 64000 pixels, those not inked must still be 0, so a stray pixel of another
  // colour fails too.
  EXPECT_EQ(PixelsOf(0).size() + GetParam().expected.size(), 64000u);
}

// A step is added to the first corner and both corners are drawn, so 129 with a step of 19 reaches
// 148, 20 pixels in all. 300 + 32767 exceeds 16 bits and must clip at 319 rather than wrap.
// Clipping does not close a box: BoxClippedOnTwoSides has no edge along the screen border. A line
// changes rows early: from (0, 0) to (8, 1), x = 1 lies at 0.125 and stays in row 0, x = 2 lies at
// 0.25 and goes to row 1. Real coordinates round halves to even, so 319.5 becomes 320 and is
// dropped.
const ShapeCase kShapeCases[] = {
    {"FillStepPreview", [](Machine& m) { FillBoxStep(m, 129, 26, 19, 19, kInk); },
     Rect(129, 26, 148, 45)},
    {"FillStepFourByFour", [](Machine& m) { FillBoxStep(m, 129, 26, 3, 3, kInk); },
     Rect(129, 26, 132, 29)},
    {"FillStepSinglePixel", [](Machine& m) { FillBoxStep(m, 7, 8, 0, 0, kInk); }, Rect(7, 8, 7, 8)},
    {"FillReversedCorners", [](Machine& m) { FillBox(m, 10, 10, 5, 5, kInk); }, Rect(5, 5, 10, 10)},
    {"FillNegativeStep", [](Machine& m) { FillBoxStep(m, 10, 10, -5, -5, kInk); },
     Rect(5, 5, 10, 10)},
    {"FillClippedTopLeft", [](Machine& m) { FillBoxStep(m, -5, -5, 9, 9, kInk); },
     Rect(0, 0, 4, 4)},
    {"FillClippedBottomRight", [](Machine& m) { FillBox(m, 310, 190, 400, 300, kInk); },
     Rect(310, 190, 319, 199)},
    {"FillWhollyLeft", [](Machine& m) { FillBox(m, -20, 0, -1, 10, kInk); }, {}},
    {"FillWhollyBelow", [](Machine& m) { FillBox(m, 0, 200, 10, 250, kInk); }, {}},
    {"FillStepBeyondSixteenBits", [](Machine& m) { FillBoxStep(m, 300, 0, 32767, 0, kInk); },
     Rect(300, 0, 319, 0)},
    {"FillWholeScreen", [](Machine& m) { FillBox(m, 0, 0, 319, 199, kInk); }, Rect(0, 0, 319, 199)},
    {"LineWholeRow", [](Machine& m) { DrawLine(m, 0, 11, 319, 11, kInk); }, Rect(0, 11, 319, 11)},
    {"LineRowClippedBothEnds", [](Machine& m) { DrawLine(m, -10, 5, 400, 5, kInk); },
     Rect(0, 5, 319, 5)},
    {"LineColumnClipped", [](Machine& m) { DrawLine(m, 5, 300, 5, -10, kInk); },
     Rect(5, 0, 5, 199)},
    {"LineBothEndsAbove", [](Machine& m) { DrawLine(m, 0, -5, 10, -1, kInk); }, {}},
    {"LineBothEndsRight", [](Machine& m) { DrawLine(m, 320, 0, 400, 50, kInk); }, {}},
    {"LineSinglePoint", [](Machine& m) { DrawLine(m, 3, 4, 3, 4, kInk); }, Rect(3, 4, 3, 4)},
    {"LineShallow",
     [](Machine& m) { DrawLine(m, 0, 0, 4, 1, kInk); },
     {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
    {"LineShallowFromRightEnd",
     [](Machine& m) { DrawLine(m, 4, 1, 0, 0, kInk); },
     {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
    {"LineSteep",
     [](Machine& m) { DrawLine(m, 0, 0, 1, 4, kInk); },
     {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}},
    {"LineDiagonalUp",
     [](Machine& m) { DrawLine(m, 0, 4, 4, 0, kInk); },
     {{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}}},
    {"LineQuarterPixelRule",
     [](Machine& m) { DrawLine(m, 0, 0, 8, 1, kInk); },
     {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}}},
    {"BoxBorderOnly", [](Machine& m) { DrawBox(m, 40, 40, 280, 170, kInk); },
     Border(40, 40, 280, 170)},
    {"BoxReversedCorners", [](Machine& m) { DrawBox(m, 280, 170, 40, 40, kInk); },
     Border(40, 40, 280, 170)},
    {"BoxClippedOnTwoSides", [](Machine& m) { DrawBox(m, -10, -10, 10, 10, kInk); },
     Join(Rect(0, 10, 10, 10), Rect(10, 0, 10, 10))},
    {"PixelOnScreen",
     [](Machine& m) { SetPixel(m, int16_t{319}, int16_t{199}, kInk); },
     {{319, 199}}},
    {"PixelRightOfScreen", [](Machine& m) { SetPixel(m, int16_t{320}, int16_t{0}, kInk); }, {}},
    {"PixelAboveScreen", [](Machine& m) { SetPixel(m, int16_t{0}, int16_t{-1}, kInk); }, {}},
    {"PixelRealHalfDown", [](Machine& m) { SetPixel(m, 2.5f, 10.0f, kInk); }, {{2, 10}}},
    {"PixelRealHalfUp", [](Machine& m) { SetPixel(m, 3.5f, 10.0f, kInk); }, {{4, 10}}},
    {"PixelRealMouseColumn", [](Machine& m) { SetPixel(m, 159.5f, 0.4f, kInk); }, {{160, 0}}},
    {"PixelRealMinusHalf", [](Machine& m) { SetPixel(m, -0.5f, 1.6f, kInk); }, {{0, 2}}},
    {"PixelRealOffScreen", [](Machine& m) { SetPixel(m, 319.5f, 0.0f, kInk); }, {}},
    {"PixelRealHuge", [](Machine& m) { SetPixel(m, 1e9f, 0.0f, kInk); }, {}},
};

INSTANTIATE_TEST_SUITE_P(Drawing, ShapeTest, ::testing::ValuesIn(kShapeCases),
                         [](const auto& info) { return info.param.name; });

// Colours: only the low byte counts, and -1 means the ForegroundColour except for SetPixel.
struct ColourCase {
  std::string name;
  std::function<void(Machine&, int16_t)> draw;
  int16_t colour;
  uint8_t expected;
};

void PrintTo(const ColourCase& c, std::ostream* os) {
  *os << c.name;
}

class ColourTest : public ScreenTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourTest, DrawsWithTheEntry) {
  // No row expects 77, so a pixel left undrawn shows up even where the expected value is 0.
  FillBox(m, 0, 0, 319, 199, 77);
  GetParam().draw(m, GetParam().colour);
  EXPECT_EQ(Pixel(5, 5), GetParam().expected);
}

// These four use different operations, but each covers (5, 5), the pixel the test reads.
const auto kLine = [](Machine& m, int16_t c) { DrawLine(m, 0, 5, 10, 5, c); };
const auto kBox = [](Machine& m, int16_t c) { DrawBox(m, 5, 5, 8, 8, c); };
const auto kFill = [](Machine& m, int16_t c) { FillBox(m, 5, 5, 5, 5, c); };
const auto kPixel = [](Machine& m, int16_t c) { SetPixel(m, int16_t{5}, int16_t{5}, c); };

// The colour is cut to its low byte: 300 - 256 = 44, 511 gives 255 and -2 gives 254. For lines,
// boxes and fills, -1 is replaced by the ForegroundColour, which is 15 after EnterGraphics.
// SetPixel only cuts it, which gives 255.
const ColourCase kColourCases[] = {
    {"Line256", kLine, 256, 0},         {"Line300", kLine, 300, 44},
    {"LineMinus2", kLine, -2, 254},     {"LineMinus1", kLine, -1, 15},
    {"BoxMinus1", kBox, -1, 15},        {"Box511", kBox, 511, 255},
    {"FillMinus1", kFill, -1, 15},      {"Fill256", kFill, 256, 0},
    {"PixelMinus1", kPixel, -1, 255},   {"Pixel300", kPixel, 300, 44},
    {"PixelMinus256", kPixel, -256, 0},
};

INSTANTIATE_TEST_SUITE_P(Drawing, ColourTest, ::testing::ValuesIn(kColourCases),
                         [](const auto& info) { return info.param.name; });

TEST_F(ScreenTest, MinusOneFollowsTheForegroundColour) {
  // The low byte rule holds for the replacement too: 300 is drawn as 44.
  m.ForegroundColour = 300;
  FillBox(m, 0, 0, 0, 0, -1);
  EXPECT_EQ(Pixel(0, 0), 44);
}

TEST_F(ScreenTest, GetPixelReadsIndexOrMinusOneOffScreen) {
  SetRaw(319, 199, 200);
  SetRaw(2, 10, 33);
  const struct {
    int16_t x, y, expected;
  } rows[] = {{319, 199, 200}, {2, 10, 33}, {320, 0, -1}, {-1, 0, -1}, {0, 200, -1}, {0, -1, -1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
    EXPECT_EQ(GetPixel(m, row.x, row.y), row.expected);
  }
  // 2.5 rounds to column 2, and 319.5 rounds to 320, which is off the screen.
  EXPECT_EQ(GetPixel(m, 2.5f, 10.0f), 33);
  EXPECT_EQ(GetPixel(m, 319.5f, 199.0f), -1);
}

TEST_F(ScreenTest, OperationsLeaveLastPoint) {
  // LastPoint takes the second corner or end as given, before any sorting or clipping: the
  // reversed box leaves (5, 6) and the pixel off the screen leaves (320, 7). A step is resolved
  // first, 10 - 3 = 7 and 10 + 4 = 14, and real coordinates are rounded first. Reading a pixel
  // leaves the point alone.
  const struct {
    std::string name;
    std::function<void(Machine&)> op;
    int16_t x, y;
  } rows[] = {
      {"DrawLine", [](Machine& m) { DrawLine(m, 1, 2, 30, 40, 1); }, 30, 40},
      {"DrawBox", [](Machine& m) { DrawBox(m, 50, 60, 5, 6, 1); }, 5, 6},
      {"FillBoxOffScreen", [](Machine& m) { FillBox(m, -20, 0, -1, 10, 1); }, -1, 10},
      {"FillBoxStep", [](Machine& m) { FillBoxStep(m, 10, 10, -3, 4, 1); }, 7, 14},
      {"SetPixelOffScreen", [](Machine& m) { SetPixel(m, int16_t{320}, int16_t{7}, 1); }, 320, 7},
      {"SetPixelReal", [](Machine& m) { SetPixel(m, 2.5f, 3.5f, 1); }, 2, 4},
      {"GetPixelKeepsIt", [](Machine& m) { GetPixel(m, int16_t{9}, int16_t{9}); }, 160, 100},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    m.LastPoint = Point{160, 100};
    row.op(m);
    EXPECT_EQ(m.LastPoint.x, row.x);
    EXPECT_EQ(m.LastPoint.y, row.y);
  }
}

TEST_F(ScreenTest, ChangesBumpTheVersion) {
  const std::function<void(Machine&)> ops[] = {
      [](Machine& m) { DrawLine(m, 0, 0, 5, 5, 1); },
      [](Machine& m) { DrawBox(m, 0, 0, 5, 5, 1); },
      [](Machine& m) { FillBox(m, 0, 0, 5, 5, 1); },
      [](Machine& m) { SetPixel(m, int16_t{1}, int16_t{1}, 2); },
      [](Machine& m) { SetDacEntry(m, 1, 2, 3, 4); },
      [](Machine& m) { ClearScreen(m); },
  };
  for (size_t i = 0; i < std::size(ops); ++i) {
    SCOPED_TRACE(i);
    const uint64_t before = m.video.version;
    ops[i](m);
    // Only growth is required; how far the number moves is left open.
    EXPECT_GT(m.video.version, before);
  }
}

TEST_F(DeviceTest, EnterGraphicsModeResetsTheScreen) {
  // These values are moved away from their reset state, so the checks below cannot pass on what
  // the machine started with.
  m.video.pixels[1234] = 5;
  m.ForegroundColour = 3;
  m.LastPoint = Point{1, 1};
  m.text_row = 9;
  EnterGraphics();
  EXPECT_TRUE(m.graphics_mode);
  EXPECT_EQ(std::count(m.video.pixels.begin(), m.video.pixels.end(), 0), 64000);
  EXPECT_EQ(m.video.palette, DefaultPalette());
  EXPECT_EQ(m.ForegroundColour, 15);
  EXPECT_EQ(m.LastPoint.x, 160);
  EXPECT_EQ(m.LastPoint.y, 100);
  EXPECT_EQ(m.text_row, 1);
  EXPECT_EQ(m.text_column, 1);
}

TEST_F(DeviceTest, EnterGraphicsModeHandsTheScreenToTheHost) {
  // The script's dump is taken when PollKey is called, after the fill, so it shows drawing done
  // since the screen was handed over. The host must be made before the machine that is built on
  // it.
  platform::HeadlessHost host("dump screen.bin\nwait 1\n");
  Machine machine(host, "");
  EnterGraphicsMode(machine);
  FillBox(machine, 0, 0, 0, 0, 42);
  host.PollKey();
  const std::vector<uint8_t> dump = scratch.Read("screen.bin");
  // 64000 pixel bytes are followed by 256 palette entries of 3 bytes, 768 in all.
  ASSERT_EQ(dump.size(), 64000u + 768u);
  EXPECT_EQ(dump[0], 42);
  EXPECT_EQ(dump[64000 + 3 * 15], 63);
}

TEST_F(ScreenTest, ClearScreenInGraphicsMode) {
  FillBox(m, 0, 0, 319, 199, 4);
  m.LastPoint = Point{3, 3};
  ClearScreen(m);
  EXPECT_EQ(PixelsOf(0).size(), 64000u);
  EXPECT_EQ(m.LastPoint.x, 160);
  EXPECT_EQ(m.LastPoint.y, 100);
}

TEST_F(DeviceTest, ClearScreenBeforeGraphicsModeHomesTheCursor) {
  m.text_row = 5;
  m.text_column = 7;
  ClearScreen(m);
  EXPECT_EQ(m.text_row, 1);
  EXPECT_EQ(m.text_column, 1);
  EXPECT_FALSE(m.graphics_mode);
}

TEST_F(DeviceTest, DrawingBeforeGraphicsModeIsAnIllegalFunctionCall) {
  // A valid 1 x 1 block, 8 bits wide and 1 row high, so PutBlock has no bad header to refuse, only
  // the missing graphics mode.
  BlockBuffer block{};
  block[0] = 8;
  block[2] = 1;
  const struct {
    std::string name;
    std::function<void()> op;
  } rows[] = {
      {"DrawLine", [&] { DrawLine(m, 0, 0, 1, 1, 1); }},
      {"DrawBox", [&] { DrawBox(m, 0, 0, 1, 1, 1); }},
      {"FillBox", [&] { FillBox(m, 0, 0, 1, 1, 1); }},
      {"FillBoxStep", [&] { FillBoxStep(m, 0, 0, 1, 1, 1); }},
      {"SetPixel", [&] { SetPixel(m, int16_t{0}, int16_t{0}, 1); }},
      {"SetPixelReal", [&] { SetPixel(m, 0.0f, 0.0f, 1); }},
      {"GetPixel", [&] { GetPixel(m, int16_t{0}, int16_t{0}); }},
      {"GetPixelReal", [&] { GetPixel(m, 0.0f, 0.0f); }},
      {"GetBlock", [&] { GetBlock(m, 0, 0, 1, 1, block); }},
      {"PutBlock", [&] { PutBlock(m, 0, 0, block); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ErrorOf(row.op), kIllegalFunctionCall);
  }
  // The refusals must come before any pixel is written.
  EXPECT_EQ(std::count(m.video.pixels.begin(), m.video.pixels.end(), 0), 64000);
}

TEST(RoundHalfEvenTest, RoundsHalvesToEven) {
  // Halves go to the even neighbour on both sides of zero, so 2.5 gives 2 and -2.5 gives -2.
  // Values beyond 32 bits stop at the nearest limit and NaN gives 0, where a plain cast would be
  // undefined.
  const struct {
    double value;
    int32_t expected;
  } rows[] = {{2.5, 2},
              {3.5, 4},
              {-2.5, -2},
              {-3.5, -4},
              {159.5, 160},
              {0.5, 0},
              {-0.5, 0},
              {2.4999, 2},
              {2.5001, 3},
              {-1.2, -1},
              {-1.7, -2},
              {7.0, 7},
              {1e12, std::numeric_limits<int32_t>::max()},
              {-1e12, std::numeric_limits<int32_t>::min()},
              {std::nan(""), 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(RoundHalfEven(row.value), row.expected);
  }
}

// The default palette: its structure, not any one table.
using Rgb = std::array<int, 3>;

Rgb Entry(int index) {
  // An entry is three bytes, red, green and blue, so entry 15 begins at byte 45.
  const auto& p = DefaultPalette();
  return {p[index * 3], p[index * 3 + 1], p[index * 3 + 2]};
}

TEST(DefaultPaletteTest, TextColoursAndGreyRamp) {
  // Entries 8 to 15 are entries 0 to 7 with 21 added to each part: 1 is {0, 0, 42} and 9 is {21,
  // 21, 63}. Entry 6 is the exception, with its green at 21 instead of 42; 14 follows from {42,
  // 42, 0}.
  const struct {
    int index;
    Rgb rgb;
  } rows[] = {{0, {0, 0, 0}},     {1, {0, 0, 42}},    {2, {0, 42, 0}},    {3, {0, 42, 42}},
              {4, {42, 0, 0}},    {5, {42, 0, 42}},   {6, {42, 21, 0}},   {7, {42, 42, 42}},
              {8, {21, 21, 21}},  {9, {21, 21, 63}},  {10, {21, 63, 21}}, {11, {21, 63, 63}},
              {12, {63, 21, 21}}, {13, {63, 21, 63}}, {14, {63, 63, 21}}, {15, {63, 63, 63}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.index);
    EXPECT_EQ(Entry(row.index), row.rgb);
  }
  const int greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(16 + i);
    EXPECT_EQ(Entry(16 + i), (Rgb{greys[i], greys[i], greys[i]}));
  }
  for (int i = 248; i < 256; ++i) EXPECT_EQ(Entry(i), (Rgb{0, 0, 0})) << i;
}

TEST(DefaultPaletteTest, NineRingsOfTwentyFourHues) {
  const int intensities[3] = {63, 28, 16};
  std::set<Rgb> seen;
  for (int ring = 0; ring < 9; ++ring) {
    SCOPED_TRACE("ring " + std::to_string(ring));
    // Rings come in three groups of three: ring / 3 picks the intensity and ring % 3 the paleness.
    // Ring 4 begins at 32 + 96 = 128 with a high of 28, and ring 8 ends at 247, just before the
    // black entries.
    const int base = 32 + 24 * ring;
    const int high = intensities[ring / 3];
    // A ring begins with blue, whose red part is the lowest level of the ring.
    const int low = Entry(base)[0];
    // Blue, magenta, red, yellow, green, cyan every fourth entry.
    const Rgb corners[6] = {{low, low, high},  {high, low, high}, {high, low, low},
                            {high, high, low}, {low, high, low},  {low, high, high}};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(Entry(base + 4 * k), corners[k]) << k;
    if (ring % 3 == 0) {
      EXPECT_EQ(low, 0);
    } else {
      EXPECT_GT(low, Entry(base - 24)[0]);  // paler than the ring before
    }
    for (int i = base; i < base + 24; ++i) {
      for (const int level : Entry(i)) {
        EXPECT_GE(level, low);
        EXPECT_LE(level, high);
      }
      seen.insert(Entry(i));
    }
  }
  // 9 * 24 = 216, so no two entries of the rings are alike.
  EXPECT_EQ(seen.size(), 216u);
}

TEST_F(ScreenTest, SetDacEntryKeepsSixBitsAndLeavesPixels) {
  SetRaw(0, 0, 1);
  SetDacEntry(m, 1, 63, 0, 0);
  // Only the low six bits count: 64 becomes 0, while 255 and 127 become 63.
  SetDacEntry(m, 2, 64, 255, 127);
  EXPECT_EQ(Pixel(0, 0), 1);
  EXPECT_EQ((Rgb{m.video.palette[3], m.video.palette[4], m.video.palette[5]}), (Rgb{63, 0, 0}));
  EXPECT_EQ((Rgb{m.video.palette[6], m.video.palette[7], m.video.palette[8]}), (Rgb{0, 63, 63}));
}

}  // namespace
}  // namespace tesselo::device
