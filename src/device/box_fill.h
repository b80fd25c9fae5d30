// Filled boxes and pixel reads, defined here so that callers inline them: the editor repaints
// its 400 grid cells from the preview on every tool press, and there a call, the ordering and
// the clipping of a general box cost several times the four stores of a 4 x 4 cell. With the
// box's size known where it is called, the compiler keeps only what that size needs.
#pragma once

#include <cstdint>
#include <cstring>

#include "device/graphics_mode.h"
#include "device/machine.h"

namespace tesselo::device {
namespace box_fill {

// -1 means the ForegroundColour; otherwise only the low byte counts.
inline uint8_t ResolveColour(const Machine& m, int16_t colour) {
  if (colour == -1) return static_cast<uint8_t>(m.ForegroundColour & 0xFF);
  return static_cast<uint8_t>(colour & 0xFF);
}

// Rows of `width` pixels (1..2 units wide) from `p` on, `rows` of them down the screen: two
// overlapping stores a row.
template <typename Unit>
inline void FillNarrowRows(uint8_t* p, int width, int rows, uint8_t colour) {
  const auto unit = static_cast<Unit>(0x0101010101010101ull * colour);
  for (int r = 0; r < rows; ++r, p += platform::kScreenWidth) {
    std::memcpy(p, &unit, sizeof unit);
    std::memcpy(p + width - sizeof unit, &unit, sizeof unit);
  }
}

// A rectangle of the screen from `p` on. The editor fills thousands of cells a few pixels
// wide, where a call to memset or a byte loop for each row would cost several times as much.
inline void FillRows(uint8_t* p, int width, int rows, uint8_t colour) {
  if (width > 16) {
    for (int r = 0; r < rows; ++r, p += platform::kScreenWidth) {
      std::memset(p, colour, static_cast<size_t>(width));
    }
  } else if (width >= 8) {
    FillNarrowRows<uint64_t>(p, width, rows, colour);
  } else if (width >= 4) {
    FillNarrowRows<uint32_t>(p, width, rows, colour);
  } else if (width >= 2) {
    FillNarrowRows<uint16_t>(p, width, rows, colour);
  } else {
    FillNarrowRows<uint8_t>(p, width, rows, colour);
  }
}

// Every pixel of the rectangle with corners (x1, y1) and (x2, y2), clipped to the screen;
// LastPoint becomes the second corner. -1 is the ForegroundColour.
void FillAnyBox(Machine& m, int x1, int y1, int x2, int y2, int16_t colour);

// FillAnyBox, with the common case (the corners in order and on the screen) at the caller.
inline void Fill(Machine& m, int x1, int y1, int x2, int y2, int16_t colour) {
  if (!m.graphics_mode || x1 < 0 || x2 < x1 || x2 >= platform::kScreenWidth || y1 < 0 || y2 < y1 ||
      y2 >= platform::kScreenHeight) {
    FillAnyBox(m, x1, y1, x2, y2, colour);
    return;
  }
  m.LastPoint = Point{static_cast<int16_t>(x2), static_cast<int16_t>(y2)};
  FillRows(m.video.pixels.data() + y1 * platform::kScreenWidth + x1, x2 - x1 + 1, y2 - y1 + 1,
           ResolveColour(m, colour));
  m.Touch();
}

}  // namespace box_fill

inline void FillBox(Machine& m, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  box_fill::Fill(m, x1, y1, x2, y2, colour);
}

inline void FillBoxStep(Machine& m, int16_t x1, int16_t y1, int16_t dx, int16_t dy,
                        int16_t colour) {
  box_fill::Fill(m, x1, y1, x1 + dx, y1 + dy, colour);
}

inline int16_t GetPixel(Machine& m, int16_t x, int16_t y) {
  if (!m.graphics_mode) RequireGraphicsMode(m);
  if (!OnScreen(x, y)) return -1;
  return m.video.pixels[y * platform::kScreenWidth + x];
}

}  // namespace tesselo::device
