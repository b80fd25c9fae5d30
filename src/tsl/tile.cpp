/*
 * Decodes, checks and encodes tile files. CheckTileFile parses the outer header, copies the data
 * into a block buffer and checks the block there, recording the first reason it would not load
 * and, separately, the first departure from the strict layout. ReadTile builds on it and turns
 * only a load problem into an exception. Empty problem strings mean success throughout, so the
 * text functions also decide how the check goes on.
 */
#include "tsl/tile.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "device/blocks.h"
#include "device/image_format.h"
#include "tsl/errors.h"
#include "tsl/file_access.h"

namespace tesselo::tsl {
namespace {

using device::ImageProblem;
using device::kBlockHeaderBytes;
using device::kImageHeaderBytes;

constexpr size_t kTileBlockBytes = sizeof(device::BlockBuffer);

std::string Bytes(uint64_t n) {
  return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

std::string ImageProblemText(const device::ParsedImage& image, std::span<const uint8_t> bytes) {
  switch (image.problem) {
    case ImageProblem::kNone:
      break;
    case ImageProblem::kShortHeader:
      return "only " + Bytes(bytes.size()) + ", shorter than the 7-byte header";
    case ImageProblem::kLongerThanDestination:
      return "data length " + std::to_string(image.header.length) + " is more than " +
             std::to_string(kTileBlockBytes) + " bytes";
    case ImageProblem::kShortData:
      // The subtraction cannot wrap as long as a file shorter than its header is reported as
      // kShortHeader.
      return "the file ends after " + std::to_string(bytes.size() - kImageHeaderBytes) +
             " of its " + Bytes(image.header.length) + " of data";
  }
  return "";
}

std::string BlockProblemText(const device::TileBlockCheck& block) {
  switch (block.problem) {
    case device::TileBlockProblem::kNone:
      break;
    case device::TileBlockProblem::kWidthOutOfRange:
      return "the block is " + std::to_string(block.width) + " pixels wide, not 1 to 20";
    case device::TileBlockProblem::kHeightOutOfRange:
      return "the block is " + std::to_string(block.height) + " pixels high, not 1 to 20";
    case device::TileBlockProblem::kLargerThanBuffer:
      return "the block needs " + Bytes(block.bytes) + ", more than " +
             std::to_string(kTileBlockBytes);
  }
  return "";
}

// The stricter rules of the layout, for a file the editor loads.
std::string FormatProblem(const device::ParsedImage& image, const device::TileBlockCheck& block,
                          uint64_t file_size) {
  // Meant for a block that has already loaded. The tests run in order and the first that fails is
  // reported, so a wrong width field hides a wrong length.
  const size_t length = image.header.length;
  if (block.width_field % 8 != 0) {
    return "width field " + std::to_string(block.width_field) + " is no multiple of 8";
  }
  if (length != block.bytes) {
    return "data length " + std::to_string(length) + " does not match a " +
           std::to_string(block.width) + " x " + std::to_string(block.height) + " block (" +
           Bytes(block.bytes) + ")";
  }
  if (file_size > kImageHeaderBytes + length) {
    return Bytes(file_size - kImageHeaderBytes - length) + " after the data";
  }
  return "";
}

}  // namespace

TileFileCheck CheckTileFile(std::span<const uint8_t> bytes, uint64_t file_size) {
  TileFileCheck check;
  // Guards against a stated size below the bytes at hand, which would hide trailing data.
  check.file_size = std::max<uint64_t>(file_size, bytes.size());
  const device::ParsedImage image = device::ParseImageFile(bytes, kTileBlockBytes);
  const bool header_read = image.problem != ImageProblem::kShortHeader;
  // A header is only the tile's when the data could be a tile at all.
  check.block_known = header_read && image.header.length >= kBlockHeaderBytes &&
                      image.header.length <= kTileBlockBytes &&
                      bytes.size() >= kImageHeaderBytes + kBlockHeaderBytes;
  // Filled in even when loading fails later, so a file cut off in its pixels still reports its
  // dimensions.
  if (check.block_known) {
    const std::span<const uint8_t> block = bytes.subspan(kImageHeaderBytes, kBlockHeaderBytes);
    check.width = device::RoundedBlockWidth(block);
    check.height = device::BlockHeight(block);
  }

  // What the editor does: the data into a cleared 20 x 20 buffer, then the block check.
  device::TileBlockCheck block;
  // load_problem also steers the flow: each later stage runs only while it is still empty.
  check.load_problem = ImageProblemText(image, bytes);
  if (check.loads()) {
    // Bytes the file does not supply stay 0. A data length of 10 with a 20 x 20 header therefore
    // loads as 6 pixels from the file and 394 zeros, and only the format check objects.
    device::BlockBuffer loaded{};
    std::copy(image.data.begin(), image.data.end(), loaded.begin());
    block = device::CheckTileBlock(loaded, loaded.size());
    check.load_problem = BlockProblemText(block);
    if (check.loads()) {
      check.tile.width = block.width;
      check.tile.height = block.height;
      const auto pixels = loaded.begin() + kBlockHeaderBytes;
      check.tile.pixels.assign(pixels, pixels + static_cast<long>(block.width * block.height));
    }
  }

  // Order matters here: the mark can be judged only once the header has been read, and a wrong
  // mark is reported ahead of any load problem.
  if (!header_read) {
    check.format_problem = check.load_problem;
  } else if (image.header.mark != device::kImageMark) {
    char mark[8];
    std::snprintf(mark, sizeof mark, "0x%02X", image.header.mark);
    check.format_problem = std::string("the first byte is ") + mark + ", not the mark 0xFD";
  } else if (!check.loads()) {
    // With under 4 data bytes the block header is partly the buffer's zeros, so the block check
    // would complain of a size the file never stated. The short length is named instead.
    check.format_problem = image.header.length < kBlockHeaderBytes && image.error() == 0
                               ? "data length " + std::to_string(image.header.length) +
                                     " is too short for a block header"
                               : check.load_problem;
  } else {
    check.format_problem = FormatProblem(image, block, check.file_size);
  }
  return check;
}

Tile ReadTile(platform::FileSystem& files, const std::string& name) {
  const FileBytes file = ReadFileBytes(files, name, kTileReadLimit);
  TileFileCheck check = CheckTileFile(file.bytes, file.size);
  // Only loads() is asked, so a file with trailing bytes or an odd width field is still read.
  if (!check.loads()) throw Failure(name, "not a tile file: " + check.load_problem);
  return std::move(check.tile);
}

std::vector<uint8_t> EncodeTileFile(const Tile& tile) {
  // The buffer is sized from the pixels but the header from width and height, so the caller must
  // keep pixels.size() equal to width * height.
  std::vector<uint8_t> block(kBlockHeaderBytes + tile.pixels.size());
  device::WriteBlockHeader(block, tile.width, tile.height);
  std::copy(tile.pixels.begin(), tile.pixels.end(), block.begin() + kBlockHeaderBytes);
  return device::EncodeImageFile(block, device::kTileOffsetField, device::kDataSegment);
}

}  // namespace tesselo::tsl
