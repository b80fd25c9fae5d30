// The display's built-in 8 x 8 character font, for text in graphics mode.
#pragma once

#include <cstdint>
#include <span>

namespace tesselo::device {

// The eight rows of a character's glyph, top to bottom, bit 7 the leftmost pixel. The font
// holds codes 0..127; codes above it draw as blank cells.
std::span<const uint8_t, 8> BiosGlyph(unsigned char code);

}  // namespace tesselo::device
