// The mouse pointer the window host draws over the picture: a white arrow with a black
// outline, its hotspot at the tip (the sprite's top-left pixel).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tesselo::platform {

inline constexpr int kPointerWidth = 11;
inline constexpr int kPointerHeight = 16;

// Draws the pointer with its tip at (x, y) into a frame of `width` x `height` 32-bit pixels,
// `pitch` pixels a row; the parts outside the frame are left out. The colours default to
// 0xAARRGGBB black and white.
void DrawPointer(uint32_t* frame, int width, int height, size_t pitch, int x, int y,
                 uint32_t outline = 0xFF000000u, uint32_t body = 0xFFFFFFFFu);

}  // namespace tesselo::platform
