// The byte-level rules of image files and tile blocks, without any file system.
#include "device/image_format.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "device/fatal_error.h"

namespace tesselo::device {
namespace {

// Builds file bytes whose length field need not match the data, so short and overlong files can be
// made. The segment is 0x1234 and the offset 0x01CA, low byte first.
std::vector<uint8_t> File(uint8_t mark, uint16_t length, std::vector<uint8_t> data) {
  std::vector<uint8_t> bytes = {mark,
                                0x34,
                                0x12,
                                0xCA,
                                0x01,
                                static_cast<uint8_t>(length & 0xFF),
                                static_cast<uint8_t>(length >> 8)};
  for (uint8_t b : data) bytes.push_back(b);
  return bytes;
}

TEST(WordTest, ReadsLowByteFirstAndBytesPastTheEndAsZero) {
  struct Row {
    std::string what;
    std::vector<uint8_t> bytes;
    size_t at;
    uint16_t word;
  };
  // A single byte A7 gives 0x00A7, and an offset equal to the size gives 0, so a header cut short
  // reads as zeros instead of going out of bounds.
  const std::vector<Row> rows = {
      {"Whole", {0x34, 0x12}, 0, 0x1234},        {"AtAnOffset", {0xFF, 0xCA, 0x01}, 1, 0x01CA},
      {"HighestValue", {0xFF, 0xFF}, 0, 0xFFFF}, {"OnlyTheLowByte", {0xA7}, 0, 0x00A7},
      {"PastTheEnd", {0xA0, 0x00}, 2, 0},        {"Empty", {}, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(ReadWord(r.bytes, r.at), r.word);
  }
}

TEST(WordTest, WritesTheLowSixteenBitsLowByteFirst) {
  struct Row {
    std::string what;
    int value;
    std::vector<uint8_t> bytes;
  };
  // The EE bytes on either side must survive, which shows that just two bytes are written. 0x12345
  // loses its top digit and is stored as 45 23, and -1 becomes FF FF.
  const std::vector<Row> rows = {{"Small", 0xA0, {0xEE, 0xA0, 0x00, 0xEE}},
                                 {"TwoBytes", 0x1234, {0xEE, 0x34, 0x12, 0xEE}},
                                 {"Wider", 0x12345, {0xEE, 0x45, 0x23, 0xEE}},
                                 {"Negative", -1, {0xEE, 0xFF, 0xFF, 0xEE}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<uint8_t> bytes(4, 0xEE);
    WriteWord(bytes, 1, r.value);
    EXPECT_EQ(bytes, r.bytes);
    // Reading back gives the value modulo 65536, so 0x12345 returns as 0x2345.
    EXPECT_EQ(ReadWord(bytes, 1), static_cast<uint16_t>(r.value & 0xFFFF));
  }
}

TEST(ParseImageFileTest, TakesTheDataOrNamesTheProblem) {
  struct Row {
    std::string what;
    std::vector<uint8_t> bytes;
    size_t capacity;
    ImageProblem problem;
    std::vector<uint8_t> data;
  };
  // The length field is held against two limits, the capacity and the bytes that follow the
  // header. A length of 4 fits a capacity of 4, but 5 does not. A length of 404 fits its capacity
  // and is still kShortData when only 100 bytes are there. The header takes seven bytes, so six
  // are too few.
  const std::vector<Row> rows = {
      {"exact", File(0xFD, 3, {1, 2, 3}), 404, ImageProblem::kNone, {1, 2, 3}},
      {"bytes after the data are ignored",
       File(0xFD, 2, {1, 2, 3, 4}),
       404,
       ImageProblem::kNone,
       {1, 2}},
      {"the mark is not checked", File(0x00, 1, {9}), 404, ImageProblem::kNone, {9}},
      {"length equal to the capacity",
       File(0xFD, 4, {5, 6, 7, 8}),
       4,
       ImageProblem::kNone,
       {5, 6, 7, 8}},
      {"no data", File(0xFD, 0, {}), 0, ImageProblem::kNone, {}},
      {"empty file", {}, 404, ImageProblem::kShortHeader, {}},
      {"six bytes", {0xFD, 0, 0, 0, 0, 0}, 404, ImageProblem::kShortHeader, {}},
      {"length beyond the capacity",
       File(0xFD, 5, {1, 2, 3, 4, 5}),
       4,
       ImageProblem::kLongerThanDestination,
       {}},
      {"data cut short",
       File(0xFD, 404, std::vector<uint8_t>(100, 1)),
       404,
       ImageProblem::kShortData,
       {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const ParsedImage image = ParseImageFile(r.bytes, r.capacity);
    EXPECT_EQ(image.problem, r.problem);
    // The three problems in the rows share one error number; only the problem field tells them
    // apart.
    EXPECT_EQ(image.error(), r.problem == ImageProblem::kNone ? 0 : kBadFileMode);
    // A refused file yields no data, even when some was present.
    EXPECT_EQ(std::vector<uint8_t>(image.data.begin(), image.data.end()), r.data);
  }
}

TEST(ParseImageFileTest, ReadsEveryHeaderField) {
  const ParsedImage image = ParseImageFile(File(0xFD, 2, {7, 8}), 10);
  EXPECT_EQ(image.header.mark, 0xFD);
  EXPECT_EQ(image.header.segment, 0x1234);
  EXPECT_EQ(image.header.offset, 458);
  EXPECT_EQ(image.header.length, 2);
}

TEST(EncodeImageFileTest, WritesTheHeaderThenTheDataAndParsesBack) {
  std::vector<uint8_t> data(260);
  // Products past 255 wrap: index 86 gives 258 and stores 2.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 3);
  const std::vector<uint8_t> bytes = EncodeImageFile(data, 458, 0x0040);
  ASSERT_EQ(bytes.size(), 267u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 7),
            (std::vector<uint8_t>{0xFD, 0x40, 0x00, 0xCA, 0x01, 0x04, 0x01}));
  const ParsedImage image = ParseImageFile(bytes, 404);
  ASSERT_EQ(image.problem, ImageProblem::kNone);
  EXPECT_EQ(std::vector<uint8_t>(image.data.begin(), image.data.end()), data);
}

TEST(EncodeImageFileTest, RefusesMoreThanTheLengthFieldHolds) {
  // The length field is one 16-bit word. The largest size must pass, and one byte more must throw
  // instead of wrapping to a small length.
  EXPECT_NO_THROW(EncodeImageFile(std::vector<uint8_t>(kMaxImageData), 0, 0));
  EXPECT_THROW(EncodeImageFile(std::vector<uint8_t>(kMaxImageData + 1), 0, 0), std::length_error);
}

TEST(CheckTileBlockTest, TakesTilesOfOneToTwentyPixelsASide) {
  struct Row {
    std::string what;
    std::vector<uint8_t> header;
    size_t capacity;
    TileBlockProblem problem;
    int width, height;
  };
  // The first header word is the width in bits, 8 to a pixel, and the second is the height in
  // rows. 84 / 8 = 10.5 becomes 10, 92 / 8 = 11.5 becomes 12, and 4 / 8 = 0.5 becomes 0, which is
  // out of range. A 20 x 20 tile needs 4 + 400 = 404 bytes, so a capacity of 403 is one too few. A
  // header of two bytes has no height word, which then reads as 0.
  const std::vector<Row> rows = {
      {"20 x 20", {0xA0, 0, 20, 0}, 404, TileBlockProblem::kNone, 20, 20},
      {"1 x 1", {8, 0, 1, 0}, 404, TileBlockProblem::kNone, 1, 1},
      {"84 bits round to 10, half to even", {84, 0, 1, 0}, 404, TileBlockProblem::kNone, 10, 1},
      {"92 bits round to 12, half to even", {92, 0, 1, 0}, 404, TileBlockProblem::kNone, 12, 1},
      {"width 21", {168, 0, 1, 0}, 404, TileBlockProblem::kWidthOutOfRange, 21, 1},
      {"4 bits round to 0", {4, 0, 5, 0}, 404, TileBlockProblem::kWidthOutOfRange, 0, 5},
      {"height 0", {80, 0, 0, 0}, 404, TileBlockProblem::kHeightOutOfRange, 10, 0},
      {"height 21", {8, 0, 21, 0}, 404, TileBlockProblem::kHeightOutOfRange, 1, 21},
      {"high byte of the height", {8, 0, 1, 1}, 404, TileBlockProblem::kHeightOutOfRange, 1, 257},
      {"too big for the buffer",
       {0xA0, 0, 20, 0},
       403,
       TileBlockProblem::kLargerThanBuffer,
       20,
       20},
      {"header cut short", {8, 0}, 404, TileBlockProblem::kHeightOutOfRange, 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const TileBlockCheck check = CheckTileBlock(r.header, r.capacity);
    EXPECT_EQ(check.problem, r.problem);
    EXPECT_EQ(check.ok(), r.problem == TileBlockProblem::kNone);
    EXPECT_EQ(check.width, r.width);
    EXPECT_EQ(check.height, r.height);
    // The size is worked out for refused headers too: 21 x 1 gives 25 bytes.
    EXPECT_EQ(check.bytes, 4u + static_cast<size_t>(r.width) * static_cast<size_t>(r.height));
  }
}

TEST(CheckTileBlockTest, HeaderWrittenForASizeChecksAsThatSize) {
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {16, 16}, {20, 7}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    // Room for the header alone: the check goes by the size the header claims, not by whether
    // pixels follow.
    std::vector<uint8_t> block(4, 0xEE);
    WriteBlockHeader(block, w, h);
    // The width is stored in bits, so 20 pixels become 160.
    EXPECT_EQ(block[0] | (block[1] << 8), 8 * w);
    const TileBlockCheck check = CheckTileBlock(block, 404);
    EXPECT_TRUE(check.ok());
    EXPECT_EQ(check.width, w);
    EXPECT_EQ(check.height, h);
  }
}

}  // namespace
}  // namespace tesselo::device
