/*
 * Draws into the machine's pixel array, one byte per pixel, row after row. The drawing operations
 * require the graphics mode, record their last corner unclipped in LastPoint, and call Touch once
 * pixels may have changed. Lines and box sides share LineBetween, which clips straight runs up
 * front and slanted lines pixel by pixel through Plot. EnterGraphicsMode has to come first: it
 * sets the flag that RequireGraphicsMode tests and attaches the video memory to the host.
 */
#include "device/screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "device/fatal_error.h"
#include "device/graphics_mode.h"
#include "device/host_access.h"

namespace tesselo::device {
namespace {

using box_fill::FillRows;
using box_fill::ResolveColour;
using platform::kScreenHeight;
using platform::kScreenWidth;

constexpr int kMaxX = kScreenWidth - 1;
constexpr int kMaxY = kScreenHeight - 1;

Point MakePoint(int x, int y) {
  // LastPoint holds 16 bits, so a corner beyond them wraps here: 32768 is kept as -32768. The
  // drawing itself uses the wider values.
  return Point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

void Plot(Machine& m, int x, int y, uint8_t colour) {
  if (OnScreen(x, y)) m.video.pixels[y * kScreenWidth + x] = colour;
}

// Coordinates are wider than 16 bits here, so a relative corner cannot wrap.
void LineBetween(Machine& m, int x1, int y1, int x2, int y2, uint8_t colour) {
  // With both ends beyond the same edge nothing can show. The straight cases below rely on this: a
  // horizontal line that gets past has its row on the screen and at least one column in view, so
  // its clipped length is positive.
  if ((x1 < 0 && x2 < 0) || (x1 > kMaxX && x2 > kMaxX) || (y1 < 0 && y2 < 0) ||
      (y1 > kMaxY && y2 > kMaxY)) {
    return;
  }
  if (y1 == y2) {
    const int left = std::max(std::min(x1, x2), 0);
    const int right = std::min(std::max(x1, x2), kMaxX);
    FillRows(m.video.pixels.data() + y1 * kScreenWidth + left, right - left + 1, 1, colour);
    return;
  }
  if (x1 == x2) {
    const int top = std::max(std::min(y1, y2), 0);
    const int bottom = std::min(std::max(y1, y2), kMaxY);
    for (int y = top; y <= bottom; ++y) m.video.pixels[y * kScreenWidth + x1] = colour;
    return;
  }
  // Going left to right leaves only y in need of a signed step. Both coordinates are swapped, so
  // the line stays the same.
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const int dy = std::abs(y2 - y1);
  const int y_step = y2 > y1 ? 1 : -1;
  const bool x_major = dx >= dy;
  const int major = x_major ? dx : dy;
  const int minor = x_major ? dy : dx;
  // Moving on the minor axis once the ideal line is a quarter pixel past it.
  int error = 4 * minor - major;
  int x = x1;
  int y = y1;
  // From (0,0) to (4,1), major is 4, minor 1 and error starts at 0. After the first pixel y steps
  // at once and error drops to -12, then climbs by 4 a pixel, giving (1,1), (2,1), (3,1) and
  // (4,1). The loop runs major + 1 times, so both ends are drawn.
  for (int i = 0; i <= major; ++i) {
    Plot(m, x, y, colour);
    if (x_major) {
      ++x;
    } else {
      y += y_step;
    }
    if (error >= 0) {
      if (x_major) {
        y += y_step;
      } else {
        ++x;
      }
      error += 4 * (minor - major);
    } else {
      error += 4 * minor;
    }
  }
}

void Line(Machine& m, int x1, int y1, int x2, int y2, int16_t colour) {
  RequireGraphicsMode(m);
  m.LastPoint = MakePoint(x2, y2);
  LineBetween(m, x1, y1, x2, y2, ResolveColour(m, colour));
  m.Touch();
}

void Box(Machine& m, int x1, int y1, int x2, int y2, int16_t colour) {
  RequireGraphicsMode(m);
  const uint8_t c = ResolveColour(m, colour);
  // The sides overlap at the corners, which is harmless because a pixel is simply overwritten.
  LineBetween(m, x1, y2, x2, y2, c);
  LineBetween(m, x1, y1, x2, y1, c);
  LineBetween(m, x2, y1, x2, y2, c);
  LineBetween(m, x1, y1, x1, y2, c);
  m.LastPoint = MakePoint(x2, y2);
  m.Touch();
}

// A rounded real coordinate, held to the 16-bit range (anything beyond is off the screen).
int16_t RealCoordinate(float value) {
  return static_cast<int16_t>(std::clamp(RoundHalfEven(value), -32768, 32767));
}

}  // namespace

namespace box_fill {

void FillAnyBox(Machine& m, int x1, int y1, int x2, int y2, int16_t colour) {
  RequireGraphicsMode(m);
  // Set before the visibility test, so a box wholly off the screen still moves the point.
  m.LastPoint = MakePoint(x2, y2);
  // std::minmax returns references, valid here because the corners are named parameters that live
  // through the call.
  const auto [left, right] = std::minmax(x1, x2);
  const auto [top, bottom] = std::minmax(y1, y2);
  // Without this return a box out of view would give FillRows a negative width or height after
  // clipping.
  if (right < 0 || left > kMaxX || bottom < 0 || top > kMaxY) return;
  const int l = std::max(left, 0);
  const int r = std::min(right, kMaxX);
  const int t = std::max(top, 0);
  const int b = std::min(bottom, kMaxY);
  FillRows(m.video.pixels.data() + t * kScreenWidth + l, r - l + 1, b - t + 1,
           ResolveColour(m, colour));
  m.Touch();
}

}  // namespace box_fill

void RequireGraphicsMode(const Machine& m, SourceLocation where) {
  if (!m.graphics_mode) RaiseFatalError(kIllegalFunctionCall, where);
}

int32_t RoundHalfEven(double value) {
  // NaN compares false with everything, so it would pass both limit tests and reach the integer
  // cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  constexpr double kLow = std::numeric_limits<int32_t>::min();
  constexpr double kHigh = std::numeric_limits<int32_t>::max();
  if (value <= kLow) return std::numeric_limits<int32_t>::min();
  if (value >= kHigh) return std::numeric_limits<int32_t>::max();
  const double below = std::floor(value);
  const double fraction = value - below;
  double result = below;
  if (fraction > 0.5) {
    result = below + 1;
  } else if (fraction == 0.5) {
    // `below` is the floor, so the choice holds for negatives too: 2.5 gives 2, 3.5 gives 4, and
    // -2.5 has floor -3, which is odd, and gives -2.
    result = std::fmod(below, 2.0) == 0 ? below : below + 1;
  }
  return static_cast<int32_t>(result);
}

void EnterGraphicsMode(Machine& m) {
  m.video.pixels.fill(0);
  m.video.palette = DefaultPalette();
  m.ForegroundColour = 15;
  m.LastPoint = Point{160, 100};
  m.text_row = 1;
  m.text_column = 1;
  m.graphics_mode = true;
  HostOf(m).AttachVideo(&m.video);
  m.Touch();
}

void ClearScreen(Machine& m) {
  if (!m.graphics_mode) {
    HostOf(m).console().Clear();
    m.text_row = 1;
    m.text_column = 1;
    return;
  }
  m.video.pixels.fill(0);
  m.LastPoint = Point{160, 100};
  m.Touch();
}

void DrawLine(Machine& m, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  Line(m, x1, y1, x2, y2, colour);
}

void DrawBox(Machine& m, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  Box(m, x1, y1, x2, y2, colour);
}

void SetPixel(Machine& m, int16_t x, int16_t y, int16_t colour) {
  RequireGraphicsMode(m);
  m.LastPoint = Point{x, y};
  // A point off the screen has moved LastPoint by now, but writes no pixel and marks no change.
  if (!OnScreen(x, y)) return;
  // No foreground lookup happens here: -1 is stored as colour 255.
  m.video.pixels[y * kScreenWidth + x] = static_cast<uint8_t>(colour & 0xFF);
  m.Touch();
}

void SetPixel(Machine& m, float x, float y, int16_t colour) {
  SetPixel(m, RealCoordinate(x), RealCoordinate(y), colour);
}

int16_t GetPixel(Machine& m, float x, float y) {
  // The rounded values select the integer overload. An x of 319.5 rounds to 320, just off the
  // screen, and yields -1.
  return GetPixel(m, RealCoordinate(x), RealCoordinate(y));
}

}  // namespace tesselo::device
