/*
 * Paints a small character-art arrow straight into the caller's pixel buffer, leaving blank cells
 * untouched so that the picture shows through them.
 */
#include "platform/pointer_sprite.h"

namespace tesselo::platform {

namespace {

// 'X' outline, '#' body, blank transparent.
constexpr const char* kArrow[kPointerHeight] = {
    "X          ",  //
    "XX         ",  //
    "X#X        ",  //
    "X##X       ",  //
    "X###X      ",  //
    "X####X     ",  //
    "X#####X    ",  //
    "X######X   ",  //
    "X#######X  ",  //
    "X########X ",  //
    "X#####XXXXX",  //
    "X##X##X    ",  //
    "X#X X##X   ",  //
    "XX  X##X   ",  //
    "     X##X  ",  //
    "     XXXX  ",  //
};

}  // namespace

void DrawPointer(uint32_t* frame, int width, int height, size_t pitch, int x, int y,
                 uint32_t outline, uint32_t body) {
  for (int row = 0; row < kPointerHeight; ++row) {
    const int fy = y + row;
    if (fy < 0 || fy >= height) continue;
    uint32_t* line = frame + static_cast<size_t>(fy) * pitch;
    for (int col = 0; col < kPointerWidth; ++col) {
      const int fx = x + col;
      if (fx < 0 || fx >= width) continue;
      const char c = kArrow[row][col];
      if (c == 'X') {
        line[fx] = outline;
      } else if (c == '#') {
        line[fx] = body;
      }
    }
  }
}

}  // namespace tesselo::platform
