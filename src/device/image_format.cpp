#include "device/image_format.h"

#include <algorithm>
#include <stdexcept>

#include "device/fatal_error.h"
#include "device/screen.h"

namespace tesselo::device {
namespace {

int ReadWord(std::span<const uint8_t> bytes, size_t at) {
  const int low = at < bytes.size() ? bytes[at] : 0;
  const int high = at + 1 < bytes.size() ? bytes[at + 1] : 0;
  return low | (high << 8);
}

void PushWord(std::vector<uint8_t>& bytes, uint16_t value) {
  bytes.push_back(static_cast<uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace

int ParsedImage::error() const {
  return problem == ImageProblem::kNone ? 0 : kBadFileMode;
}

ParsedImage ParseImageFile(std::span<const uint8_t> bytes, size_t capacity) {
  ParsedImage parsed;
  if (bytes.size() < kImageHeaderBytes) {
    parsed.problem = ImageProblem::kShortHeader;
    return parsed;
  }
  parsed.header.mark = bytes[0];
  parsed.header.segment = static_cast<uint16_t>(ReadWord(bytes, 1));
  parsed.header.offset = static_cast<uint16_t>(ReadWord(bytes, 3));
  parsed.header.length = static_cast<uint16_t>(ReadWord(bytes, 5));
  const size_t length = parsed.header.length;
  // A length beyond the destination would spill into whatever lies after it.
  if (length > capacity) {
    parsed.problem = ImageProblem::kLongerThanDestination;
  } else if (bytes.size() - kImageHeaderBytes < length) {
    parsed.problem = ImageProblem::kShortData;
  } else {
    parsed.data = bytes.subspan(kImageHeaderBytes, length);
  }
  return parsed;
}

std::vector<uint8_t> EncodeImageFile(std::span<const uint8_t> data, uint16_t offset_field,
                                     uint16_t segment_field) {
  if (data.size() > kMaxImageData) {
    throw std::length_error("an image file holds at most 65535 data bytes");
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(kImageHeaderBytes + data.size());
  bytes.push_back(kImageMark);
  PushWord(bytes, segment_field);
  PushWord(bytes, offset_field);
  PushWord(bytes, static_cast<uint16_t>(data.size()));
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

int RoundedBlockWidth(std::span<const uint8_t> block) {
  return RoundHalfEven(ReadWord(block, 0) / 8.0);
}

TileBlockCheck CheckTileBlock(std::span<const uint8_t> block, size_t capacity) {
  TileBlockCheck check;
  check.width_field = ReadWord(block, 0);
  check.width = RoundedBlockWidth(block);
  check.height = ReadWord(block, 2);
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
  const int width_field = 8 * width;
  block[0] = static_cast<uint8_t>(width_field & 0xFF);
  block[1] = static_cast<uint8_t>((width_field >> 8) & 0xFF);
  block[2] = static_cast<uint8_t>(height & 0xFF);
  block[3] = static_cast<uint8_t>((height >> 8) & 0xFF);
}

}  // namespace tesselo::device
