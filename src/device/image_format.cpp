/*
 * Turns the bytes of image files and tile blocks into checked values and back. An image file is a
 * 7-byte header (the mark, then segment, offset and length as little-endian words) followed by the
 * data. The two checking functions report a problem in their result instead of raising it, while
 * the encoder throws on oversized data.
 */
#include "device/image_format.h"

#include <algorithm>
#include <stdexcept>

#include "device/fatal_error.h"
#include "device/screen.h"

namespace tesselo::device {

uint16_t ReadWord(std::span<const uint8_t> bytes, size_t at) {
  const unsigned low = at < bytes.size() ? bytes[at] : 0;
  const unsigned high = at + 1 < bytes.size() ? bytes[at + 1] : 0;
  return static_cast<uint16_t>(low | (high << 8));
}

void WriteWord(std::span<uint8_t> bytes, size_t at, int value) {
  // There is no bounds check as in ReadWord: the caller must provide both bytes. 320 is stored as
  // 0x40, 0x01.
  bytes[at] = static_cast<uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

int ParsedImage::error() const {
  return problem == ImageProblem::kNone ? 0 : kBadFileMode;
}

ParsedImage ParseImageFile(std::span<const uint8_t> bytes, size_t capacity) {
  ParsedImage parsed;
  // Returning here also keeps the unsigned subtraction of the header size below from wrapping
  // around.
  if (bytes.size() < kImageHeaderBytes) {
    parsed.problem = ImageProblem::kShortHeader;
    return parsed;
  }
  parsed.header.mark = bytes[0];
  parsed.header.segment = ReadWord(bytes, 1);
  parsed.header.offset = ReadWord(bytes, 3);
  parsed.header.length = ReadWord(bytes, 5);
  const size_t length = parsed.header.length;
  // A length beyond the destination would spill into whatever lies after it.
  if (length > capacity) {
    parsed.problem = ImageProblem::kLongerThanDestination;
  } else if (bytes.size() - kImageHeaderBytes < length) {
    parsed.problem = ImageProblem::kShortData;
  } else {
    // A view, not a copy: the caller's bytes must outlive the result.
    parsed.data = bytes.subspan(kImageHeaderBytes, length);
  }
  return parsed;
}

std::vector<uint8_t> EncodeImageFile(std::span<const uint8_t> data, uint16_t offset_field,
                                     uint16_t segment_field) {
  if (data.size() > kMaxImageData) {
    throw std::length_error("an image file holds at most 65535 data bytes");
  }
  std::vector<uint8_t> bytes(kImageHeaderBytes + data.size());
  bytes[0] = kImageMark;
  WriteWord(bytes, 1, segment_field);
  WriteWord(bytes, 3, offset_field);
  WriteWord(bytes, 5, static_cast<int>(data.size()));
  std::copy(data.begin(), data.end(), bytes.begin() + kImageHeaderBytes);
  return bytes;
}

int RoundedBlockWidth(std::span<const uint8_t> block) {
  // Dividing by 8.0 keeps the fraction for the rounding: a field of 20 gives 2.5 and so 2, a field
  // of 28 gives 3.5 and so 4.
  return RoundHalfEven(ReadWord(block, 0) / 8.0);
}

TileBlockCheck CheckTileBlock(std::span<const uint8_t> block, size_t capacity) {
  TileBlockCheck check;
  check.width_field = ReadWord(block, 0);
  check.width = RoundedBlockWidth(block);
  check.height = ReadWord(block, 2);
  // Worked out before the range checks, so it is filled in for a refused block too. Fields of 160
  // and 20 give 4 + 20 * 20 = 404.
  check.bytes = kBlockHeaderBytes + static_cast<size_t>(std::max(check.width, 0)) *
                                        static_cast<size_t>(std::max(check.height, 0));
  if (check.width < 1 || check.width > kMaxTileSide) {
    check.problem = TileBlockProblem::kWidthOutOfRange;
  } else if (check.height < 1 || check.height > kMaxTileSide) {
    check.problem = TileBlockProblem::kHeightOutOfRange;
  } else if (check.bytes > capacity) {
    check.problem = TileBlockProblem::kLargerThanBuffer;
  }
  return check;
}

void WriteBlockHeader(std::span<uint8_t> block, int width, int height) {
  // A width of 20 is stored as 160, which RoundedBlockWidth turns back into exactly 20.
  WriteWord(block, 0, 8 * width);
  WriteWord(block, 2, height);
}

}  // namespace tesselo::device
