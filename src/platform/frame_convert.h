// The 8-bit screen turned into 32-bit colour for the display.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/host.h"

namespace tesselo::platform {

// A 6-bit DAC level as an 8-bit one, so 63 becomes full brightness: (v << 2) | (v >> 4).
inline uint8_t DacLevelTo8Bit(uint8_t level) {
  const unsigned v = level & 63u;
  return static_cast<uint8_t>((v << 2) | (v >> 4));
}

// The 256 palette entries as opaque 0xAARRGGBB values.
std::array<uint32_t, 256> PaletteToArgb(const std::array<uint8_t, 768>& palette);

// Writes the whole screen as 0xAARRGGBB pixels, row after row, `pitch` pixels apart.
void ConvertFrame(const VideoMemory& video, uint32_t* out, size_t pitch = kScreenWidth);

// The same with the colour of each palette index given, for displays of another layout.
void ConvertFrame(const VideoMemory& video, const std::array<uint32_t, 256>& colours, uint32_t* out,
                  size_t pitch = kScreenWidth);

}  // namespace tesselo::platform
