// The 8-bit screen turned into 32-bit colour for the display, and what changed between two
// screens, so that only that part is drawn again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/dac_level.h"
#include "platform/host.h"

namespace tesselo::platform {

// The 256 palette entries as opaque 0xAARRGGBB values.
std::array<uint32_t, 256> PaletteToArgb(const std::array<uint8_t, 768>& palette);

// Writes the whole screen as 0xAARRGGBB pixels, row after row, `pitch` pixels apart.
void ConvertFrame(const VideoMemory& video, uint32_t* out, size_t pitch = kScreenWidth);

// The same with the colour of each palette index given, for displays of another layout.
void ConvertFrame(const VideoMemory& video, const std::array<uint32_t, 256>& colours, uint32_t* out,
                  size_t pitch = kScreenWidth);

// A rectangle of screen pixels, x0 <= x < x1 and y0 <= y < y1; empty when it covers none.
struct ScreenArea {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  bool operator==(const ScreenArea&) const = default;
};

inline constexpr ScreenArea kWholeScreen{0, 0, kScreenWidth, kScreenHeight};

// The smallest rectangle holding both.
ScreenArea Union(const ScreenArea& a, const ScreenArea& b);

// The smallest rectangle holding every pixel whose index differs between the two screens
// (the palettes are not compared).
ScreenArea ChangedArea(const std::array<uint8_t, kScreenBytes>& before,
                       const std::array<uint8_t, kScreenBytes>& after);

}  // namespace tesselo::platform
