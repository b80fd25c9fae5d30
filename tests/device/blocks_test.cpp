/*
 * Checks how blocks of pixels are read from and written to the screen. The fixture fills the
 * screen with a pattern before each test, and the expected pixels are read straight from video
 * memory, so GetBlock and PutBlock are not judged by each other alone. Refused calls are checked
 * twice over: for their error and for leaving the buffer or the screen unchanged. The last test
 * covers the header's width and height without a screen.
 */
#include "device/blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "device_fixture.h"

namespace tesselo::device {
namespace {

class BlockTest : public DeviceTest {
 protected:
  void SetUp() override {
    EnterGraphics();
    FillPattern();
  }

  // The screen rectangle's pixels row by row, read straight from video memory.
  std::vector<uint8_t> PixelsIn(int left, int top, int w, int h) const {
    // Follows the order in which a block stores its pixels, so the result can be compared directly
    // with Body().
    std::vector<uint8_t> out;
    for (int y = top; y < top + h; ++y) {
      for (int x = left; x < left + w; ++x) out.push_back(Pixel(x, y));
    }
    return out;
  }

  static std::vector<uint8_t> Header(const BlockBuffer& b) { return {b.begin(), b.begin() + 4}; }
  static std::vector<uint8_t> Body(const BlockBuffer& b, size_t n) {
    return {b.begin() + 4, b.begin() + 4 + static_cast<long>(n)};
  }

  // A w x h block whose pixels are all `value`.
  static BlockBuffer SolidBlock(int w, int h, uint8_t value) {
    // Writes the width in bits, low byte first: 20 pixels give 160, and 32 or more would need the
    // second byte. The height gets one byte only, and w * h must not exceed the 400 pixels the
    // buffer holds.
    BlockBuffer b{};
    b[0] = static_cast<uint8_t>(8 * w);
    b[1] = static_cast<uint8_t>((8 * w) >> 8);
    b[2] = static_cast<uint8_t>(h);
    std::fill(b.begin() + 4, b.begin() + 4 + w * h, value);
    return b;
  }
};

TEST_F(BlockTest, GetBlockWritesHeaderAndRows) {
  const struct {
    std::string name;
    int16_t x1, y1, x2, y2;
    std::vector<uint8_t> header;
    int left, top, w, h;
  } rows[] = {
      {"Preview", 129, 26, 148, 45, {0xA0, 0x00, 0x14, 0x00}, 129, 26, 20, 20},
      {"Reversed", 148, 45, 129, 26, {0xA0, 0x00, 0x14, 0x00}, 129, 26, 20, 20},
      {"SmallerThanTheBuffer", 129, 26, 144, 41, {0x80, 0x00, 0x10, 0x00}, 129, 26, 16, 16},
      {"OneByThree", 5, 7, 5, 9, {0x08, 0x00, 0x03, 0x00}, 5, 7, 1, 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    BlockBuffer block;
    // A filler byte shows which bytes GetBlock leaves alone: after the 1 x 3 case, 397 of the 400
    // pixel bytes must still hold it.
    block.fill(0xEE);
    GetBlock(m, row.x1, row.y1, row.x2, row.y2, block);
    const size_t n = static_cast<size_t>(row.w * row.h);
    EXPECT_EQ(Header(block), row.header);
    EXPECT_EQ(Body(block, n), PixelsIn(row.left, row.top, row.w, row.h));
    EXPECT_EQ(static_cast<size_t>(
                  std::count(block.begin() + 4 + static_cast<long>(n), block.end(), 0xEE)),
              400 - n);
    EXPECT_EQ(BlockWidth(block), row.w);
    EXPECT_EQ(BlockHeight(block), row.h);
  }
}

TEST_F(BlockTest, GetBlockTooBigForTheBufferWritesNothing) {
  BlockBuffer block;
  block.fill(0xEE);
  // Both corners are included, so this is 21 x 20 = 420 pixels and 424 bytes with the header,
  // against a buffer of 404.
  EXPECT_EQ(ErrorOf([&] { GetBlock(m, 0, 0, 20, 19, block); }), kIllegalFunctionCall);
  EXPECT_EQ(std::count(block.begin(), block.end(), 0xEE), 404);
  // One pixel needs 5 bytes: 3 cannot hold even the header, and exactly 5 must be accepted.
  std::array<uint8_t, 3> tiny{};
  EXPECT_EQ(ErrorOf([&] { GetBlock(m, 0, 0, 0, 0, tiny); }), kIllegalFunctionCall);
  std::array<uint8_t, 5> exact{};
  EXPECT_EQ(ErrorOf([&] { GetBlock(m, 0, 0, 0, 0, exact); }), 0);
}

TEST_F(BlockTest, GetBlockReadsOffScreenPixelsAsZero) {
  BlockBuffer block{};
  // Only the last of the four pixels lies on the screen here. In the second call, at the opposite
  // corner, only the first does.
  GetBlock(m, -1, -1, 0, 0, block);
  EXPECT_EQ(Body(block, 4), (std::vector<uint8_t>{0, 0, 0, Pixel(0, 0)}));
  GetBlock(m, 319, 199, 320, 200, block);
  EXPECT_EQ(Body(block, 4), (std::vector<uint8_t>{Pixel(319, 199), 0, 0, 0}));
}

TEST_F(BlockTest, GetBlockLeavesLastPointAtTheSecondCorner) {
  BlockBuffer block{};
  // The second corner lies above the first, so the expected (13, 16) is the point as passed, not
  // the rectangle's bottom right.
  GetBlock(m, 10, 20, 13, 16, block);
  EXPECT_EQ(m.LastPoint.x, 13);
  EXPECT_EQ(m.LastPoint.y, 16);
}

TEST_F(BlockTest, PutBlockMustLieWhollyOnTheScreen) {
  const BlockBuffer block = SolidBlock(20, 20, 3);
  BlockBuffer flat = SolidBlock(20, 0, 3);
  const struct {
    std::string name;
    int16_t x, y;
    const BlockBuffer* block;
    int error;
  } rows[] = {
      {"BottomRightCorner", 300, 180, &block, 0}, {"OneColumnTooFar", 301, 180, &block, 5},
      {"OneRowTooFar", 300, 181, &block, 5},      {"LeftOfScreen", -1, 0, &block, 5},
      {"AboveScreen", 0, -1, &block, 5},          {"HeightZero", 10, 10, &flat, 5},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // An accepted put changes the screen, so the pattern is laid down afresh for each row.
    FillPattern();
    const std::vector<uint8_t> before = Screen();
    EXPECT_EQ(ErrorOf([&] { PutBlock(m, row.x, row.y, *row.block); }), row.error);
    if (row.error != 0) {
      EXPECT_EQ(Screen(), before);
    } else {
      EXPECT_EQ(PixelsIn(row.x, row.y, 20, 20), std::vector<uint8_t>(400, 3));
      // The pixel left of the block must keep its old value. The one accepted row has x = 300, so
      // the index stays in range.
      EXPECT_EQ(Pixel(row.x - 1, row.y), before[row.y * 320 + row.x - 1]);
    }
  }
}

TEST_F(BlockTest, PutBlockRefusesAHeaderLargerThanItsBuffer) {
  std::array<uint8_t, 8> small{};
  small[0] = 8 * 2;
  small[2] = 3;  // 6 pixels promised, 4 held
  const std::vector<uint8_t> before = Screen();
  EXPECT_EQ(ErrorOf([&] { PutBlock(m, 0, 0, small); }), kIllegalFunctionCall);
  EXPECT_EQ(Screen(), before);
}

// `expected` holds only for the screen and block bytes fixed in the test, and must be worked out
// again if either changes.
struct ActionCase {
  PutAction action;
  uint8_t expected;
};

void PrintTo(const ActionCase& row, std::ostream* os) {
  *os << "action " << static_cast<int>(row.action);
}

// BlockTest already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class PutActionTest : public BlockTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(PutActionTest, CombinesEachPixel) {
  // With these bytes each action gives a different result: OR 11101110, AND 10000010, XOR
  // 01101100. kCopy yields the block byte itself and kInvert its complement 01011001, both
  // regardless of the screen.
  constexpr uint8_t kScreen = 0b11001010;
  constexpr uint8_t kBlock = 0b10100110;
  FillBox(m, 0, 0, 319, 199, kScreen);
  PutBlock(m, 100, 50, SolidBlock(3, 2, kBlock), GetParam().action);
  EXPECT_EQ(PixelsIn(100, 50, 3, 2), std::vector<uint8_t>(6, GetParam().expected));
  // The pixels just right of and just below the 3 x 2 block must stay untouched.
  EXPECT_EQ(Pixel(103, 50), kScreen);
  EXPECT_EQ(Pixel(100, 52), kScreen);
  EXPECT_EQ(m.LastPoint.x, 100);
  EXPECT_EQ(m.LastPoint.y, 50);
}

INSTANTIATE_TEST_SUITE_P(Actions, PutActionTest,
                         ::testing::Values(ActionCase{PutAction::kOr, 0b11101110},
                                           ActionCase{PutAction::kAnd, 0b10000010},
                                           ActionCase{PutAction::kInvert, 0b01011001},
                                           ActionCase{PutAction::kCopy, 0b10100110},
                                           ActionCase{PutAction::kXor, 0b01101100}));

TEST_F(BlockTest, RoundTripRestoresTheRectangle) {
  BlockBuffer saved{};
  GetBlock(m, 129, 26, 148, 45, saved);
  const std::vector<uint8_t> before = Screen();
  // Clearing the screen first means the pixels can come back only from the saved block.
  FillBox(m, 0, 0, 319, 199, 0);
  PutBlock(m, 129, 26, saved);
  BlockBuffer again{};
  GetBlock(m, 129, 26, 148, 45, again);
  EXPECT_EQ(again, saved);
  EXPECT_EQ(PixelsIn(129, 26, 20, 20), Body(saved, 400));
  EXPECT_EQ(Pixel(128, 26), 0);
}

// 0xA7 is 167 bits, which gives 20 pixels with 7 bits dropped, and 7 bits give a width of 0. The
// sizes 320 and 256 show that both bytes of each field count and that no range is enforced here.
TEST(BlockHeaderTest, WidthDropsTheRemainderOfTheBitCount) {
  const struct {
    std::vector<uint8_t> bytes;
    int width, height;
  } rows[] = {{{0xA0, 0x00, 0x14, 0x00}, 20, 20},
              {{0xA7, 0x00, 0x01, 0x00}, 20, 1},
              {{0x00, 0x0A, 0x64, 0x00}, 320, 100},
              {{0x07, 0x00, 0x00, 0x01}, 0, 256}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.width);
    EXPECT_EQ(BlockWidth(row.bytes), row.width);
    EXPECT_EQ(BlockHeight(row.bytes), row.height);
  }
}

}  // namespace
}  // namespace tesselo::device
