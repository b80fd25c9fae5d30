/*
 * Copies rectangles between the screen's pixels and byte buffers that carry their own size.
 * GetBlock writes a header and then the pixels row by row; PutBlock reads the size back from that
 * header, checks it against the buffer and the screen, and only then combines the pixels with
 * those on the screen. Both need graphics mode, move LastPoint, and raise a fatal error when the
 * block does not fit.
 */
#include "device/blocks.h"

#include <algorithm>
#include <cstdlib>

#include "device/fatal_error.h"
#include "device/graphics_mode.h"
#include "device/image_format.h"

namespace tesselo::device {
namespace {

using platform::kScreenWidth;

void TakeBlock(Machine& m, int x1, int y1, int x2, int y2, std::span<uint8_t> dest) {
  RequireGraphicsMode(m);
  // Set ahead of the size check, so LastPoint moves even when the buffer turns out too small.
  m.LastPoint = Point{static_cast<int16_t>(x2), static_cast<int16_t>(y2)};
  // The corners may come in either order and both belong to the block: 129 and 148 give 20.
  const int w = std::abs(x2 - x1) + 1;
  const int h = std::abs(y2 - y1) + 1;
  const int left = std::min(x1, x2);
  const int top = std::min(y1, y2);
  if (dest.size() < kBlockHeaderBytes + static_cast<size_t>(w) * static_cast<size_t>(h)) {
    RaiseFatalError(kIllegalFunctionCall);
  }
  // The width is stored in bits, 8 a pixel: 20 pixels become 160, which BlockWidth divides back.
  WriteWord(dest, 0, 8 * w);
  WriteWord(dest, 2, h);
  size_t at = kBlockHeaderBytes;
  // Two opposite corners on the screen put the whole rectangle there, so its rows can be copied
  // without testing each pixel.
  const bool on_screen = OnScreen(left, top) && OnScreen(left + w - 1, top + h - 1);
  for (int y = top; y < top + h; ++y) {
    if (on_screen) {
      const auto row = m.video.pixels.begin() + y * kScreenWidth + left;
      std::copy(row, row + w, dest.begin() + static_cast<long>(at));
      at += static_cast<size_t>(w);
      continue;
    }
    for (int x = left; x < left + w; ++x) {
      dest[at++] = OnScreen(x, y) ? m.video.pixels[y * kScreenWidth + x] : 0;
    }
  }
}

uint8_t Combine(PutAction action, uint8_t screen, uint8_t block) {
  switch (action) {
    case PutAction::kOr:
      return screen | block;
    case PutAction::kAnd:
      return screen & block;
    case PutAction::kInvert:
      return static_cast<uint8_t>(~block);
    case PutAction::kCopy:
      return block;
    case PutAction::kXor:
      return screen ^ block;
  }
  return block;
}

}  // namespace

int BlockWidth(std::span<const uint8_t> buffer) {
  return ReadWord(buffer, 0) / 8;
}

int BlockHeight(std::span<const uint8_t> buffer) {
  return ReadWord(buffer, 2);
}

void GetBlock(Machine& m, int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::span<uint8_t> dest) {
  TakeBlock(m, x1, y1, x2, y2, dest);
}

void PutBlock(Machine& m, int16_t x, int16_t y, std::span<const uint8_t> source, PutAction action) {
  RequireGraphicsMode(m);
  const int code = static_cast<int>(action);
  // A number cast to PutAction may lie outside the enumerators; refusing it here leaves Combine
  // only its five cases.
  if (code < 0 || code > 4) RaiseFatalError(kIllegalFunctionCall);
  const int w = BlockWidth(source);
  const int h = BlockHeight(source);
  m.LastPoint = Point{x, y};
  // A header that promises more pixels than the buffer holds is refused like a block that
  // does not fit on the screen.
  if (source.size() < kBlockHeaderBytes ||
      source.size() < kBlockHeaderBytes + static_cast<size_t>(w) * static_cast<size_t>(h)) {
    RaiseFatalError(kIllegalFunctionCall);
  }
  // The last column is x + w - 1: a block 20 wide fits at x = 300, ending at 319, but not at 301.
  if (h == 0 || x < 0 || y < 0 || x + w - 1 > platform::kScreenWidth - 1 ||
      y + h - 1 > platform::kScreenHeight - 1) {
    RaiseFatalError(kIllegalFunctionCall);
  }
  size_t at = kBlockHeaderBytes;
  for (int row = 0; row < h; ++row) {
    uint8_t* line = m.video.pixels.data() + (y + row) * kScreenWidth + x;
    if (action == PutAction::kCopy) {
      std::copy_n(source.begin() + static_cast<long>(at), w, line);
      at += static_cast<size_t>(w);
      continue;
    }
    for (int col = 0; col < w; ++col) line[col] = Combine(action, line[col], source[at++]);
  }
  m.Touch();
}

}  // namespace tesselo::device
