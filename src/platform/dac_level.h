// The DAC's 6-bit colour levels as the 8-bit levels displays and pictures use.
#pragma once

#include <cstdint>

namespace tesselo::platform {

// Only the low six bits count; the top bits are repeated below them, so 63 is full brightness.
inline uint8_t DacLevelTo8Bit(uint8_t level) {
  const unsigned v = level & 63u;
  return static_cast<uint8_t>((v << 2) | (v >> 4));
}

}  // namespace tesselo::platform
