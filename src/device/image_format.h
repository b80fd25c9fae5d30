// The bytes of image files and of the tile blocks they carry, as pure functions: the device
// layer's file operations, the editor and the tile tool all read and write them through these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tesselo::device {

// The 16-bit little-endian word at `at`; a byte past the end of `bytes` reads as 0, so a header
// cut short reads as zeros.
uint16_t ReadWord(std::span<const uint8_t> bytes, size_t at);
// Stores the low 16 bits of `value` at `at`, low byte first.
void WriteWord(std::span<uint8_t> bytes, size_t at, int value);

inline constexpr size_t kImageHeaderBytes = 7;
inline constexpr uint8_t kImageMark = 0xFD;
// The length field is 16 bits wide.
inline constexpr size_t kMaxImageData = 0xFFFF;

struct ImageHeader {
  uint8_t mark = 0;
  uint16_t segment = 0;
  uint16_t offset = 0;
  uint16_t length = 0;
};

enum class ImageProblem {
  kNone,
  kShortHeader,            // fewer than 7 bytes
  kLongerThanDestination,  // the length field exceeds the destination's capacity
  kShortData,              // the bytes end before the length field's count
};

struct ParsedImage {
  ImageProblem problem = ImageProblem::kNone;
  ImageHeader header;             // read whenever there are 7 bytes
  std::span<const uint8_t> data;  // the N data bytes, inside the parsed bytes; empty on a problem
  // 0, or the error number loading such a file raises.
  int error() const;
};

// Takes `bytes` (the file, or at least its first 7 + N bytes) as an image file whose data is
// bound for a destination of `capacity` bytes. The mark is not checked and bytes after the data
// are ignored; the caller decides whether those matter.
ParsedImage ParseImageFile(std::span<const uint8_t> bytes, size_t capacity);

// The file holding `data` (at most kMaxImageData bytes, else std::length_error) with the given
// offset and segment fields.
std::vector<uint8_t> EncodeImageFile(std::span<const uint8_t> data, uint16_t offset_field,
                                     uint16_t segment_field);

// Tile blocks: a block of 1..20 by 1..20 pixels, as the editor takes them.
inline constexpr int kMaxTileSide = 20;
inline constexpr size_t kBlockHeaderBytes = 4;
// The offset field of every tile file written; readers ignore it.
inline constexpr uint16_t kTileOffsetField = 458;

enum class TileBlockProblem {
  kNone,
  kWidthOutOfRange,   // the rounded width is not 1..20
  kHeightOutOfRange,  // the height is not 1..20
  kLargerThanBuffer,  // 4 + w * h exceeds the capacity
};

struct TileBlockCheck {
  TileBlockProblem problem = TileBlockProblem::kNone;
  int width_field = 0;
  int width = 0;  // the width field / 8, rounded, halves to even
  int height = 0;
  size_t bytes = 0;  // 4 + w * h, counting only sides that are at least 0
  bool ok() const { return problem == TileBlockProblem::kNone; }
};

// Whether the block at the start of `block` is a tile that fits a buffer of `capacity` bytes.
// A header cut short reads as 0.
TileBlockCheck CheckTileBlock(std::span<const uint8_t> block, size_t capacity);

// The block's width field / 8, rounded, halves to even: a width field that is no multiple of 8
// is taken so, so that drawing a block and the tile size agree.
int RoundedBlockWidth(std::span<const uint8_t> block);

// The block header for w x h pixels (width field 8 * w).
void WriteBlockHeader(std::span<uint8_t> block, int width, int height);

}  // namespace tesselo::device
