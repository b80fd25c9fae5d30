// Pixel blocks (a 4-byte header of width in bits and height, then the pixels row by row) and
// image files (0xFD, segment, offset, length N, then N bytes). All buffers are fixed byte spans.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "device/file_source.h"
#include "device/machine.h"

namespace tesselo::device {

// One 20 x 20 block: the header and 400 pixels.
using BlockBuffer = std::array<uint8_t, 404>;

enum class PutAction : int { kOr = 0, kAnd = 1, kInvert = 2, kCopy = 3, kXor = 4 };

// Width in pixels (the width field / 8, remainder dropped) and height of the block in `buffer`.
int BlockWidth(std::span<const uint8_t> buffer);
int BlockHeight(std::span<const uint8_t> buffer);

// Copies the screen rectangle into `dest` as a block; error 5 if it does not fit (nothing is
// written then). LastPoint becomes the second corner. Parts off the screen read as 0.
void GetBlock(Machine& m, int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::span<uint8_t> dest);

// Draws the block with its top-left pixel at (x, y); error 5 unless it lies wholly on the
// screen (a block of height 0 never does), and then no pixel changes.
void PutBlock(Machine& m, int16_t x, int16_t y, std::span<const uint8_t> source,
              PutAction action = PutAction::kCopy);

// The segment written into every image file the program saves.
inline constexpr uint16_t kDataSegment = 0x0000;

// Reads an image file's N data bytes into `dest`. Fails with 53 (missing), 76, 52, 64, 70/75
// as the file system answers, 54 when the file is shorter than its header says or its data
// would not fit into `dest`; 75 for anything but a plain file. On any failure nothing is
// stored. Returns N, the number of bytes stored. `source` says where the file is looked for.
size_t LoadImageFile(Machine& m, const std::string& name, std::span<uint8_t> dest,
                     FileSource source = FileSource::kAny);

// Writes an image file with the given offset field and the bytes of `source`, replacing the
// file atomically (an existing file is left as it was when anything fails). 61 when the disk
// is full, 52, 64, 70/75, 76 as the file system answers.
void SaveImageFile(Machine& m, const std::string& name, std::span<const uint8_t> source,
                   uint16_t offset_field);

}  // namespace tesselo::device
