#include <array>
#include <cstdint>

#include "device/graphics_mode.h"
#include "device/screen.h"

namespace tesselo::device {
namespace {

using Palette = std::array<uint8_t, 768>;

void SetEntry(Palette& p, int index, int red, int green, int blue) {
  p[index * 3] = static_cast<uint8_t>(red);
  p[index * 3 + 1] = static_cast<uint8_t>(green);
  p[index * 3 + 2] = static_cast<uint8_t>(blue);
}

// The sixteen colours: each of blue, green and red is 2/3 on, plus 1/3 for the bright half;
// dark yellow is brown (half its green).
void AddTextColours(Palette& p) {
  for (int i = 0; i < 16; ++i) {
    const int bright = (i & 8) ? 21 : 0;
    const int blue = ((i & 1) ? 42 : 0) + bright;
    int green = ((i & 2) ? 42 : 0) + bright;
    const int red = ((i & 4) ? 42 : 0) + bright;
    if (i == 6) green = 21;
    SetEntry(p, i, red, green, blue);
  }
}

void AddGreyRamp(Palette& p) {
  constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) SetEntry(p, 16 + i, kGreys[i], kGreys[i], kGreys[i]);
}

// One ring of 24 hues, blue - magenta - red - yellow - green - cyan - back to blue: in each
// sixth of the ring one primary moves in four steps between the low and the high level.
int AddHueRing(Palette& p, int index, int high, int low) {
  int level_of_step[5];
  for (int k = 0; k <= 4; ++k) level_of_step[k] = low + ((high - low) * k + 2) / 4;
  int step[3] = {0, 0, 4};  // red, green, blue: start at blue
  struct Move {
    int channel;
    int direction;
  };
  constexpr Move kMoves[6] = {{0, 1}, {2, -1}, {1, 1}, {0, -1}, {2, 1}, {1, -1}};
  for (const Move& move : kMoves) {
    for (int k = 0; k < 4; ++k) {
      SetEntry(p, index++, level_of_step[step[0]], level_of_step[step[1]], level_of_step[step[2]]);
      step[move.channel] += move.direction;
    }
  }
  return index;
}

Palette MakeDefaultPalette() {
  Palette p{};
  AddTextColours(p);
  AddGreyRamp(p);
  // Three intensities, each strong, pale and paler: the low level rises towards the high one.
  constexpr int kIntensities[3] = {63, 28, 16};
  constexpr int kLowShare[3][2] = {{0, 1}, {1, 2}, {5, 7}};  // low = high * num / den
  int index = 32;
  for (const int high : kIntensities) {
    for (const auto& share : kLowShare) {
      index = AddHueRing(p, index, high, high * share[0] / share[1]);
    }
  }
  // 248..255 stay black.
  return p;
}

}  // namespace

const std::array<uint8_t, 768>& DefaultPalette() {
  static const Palette palette = MakeDefaultPalette();
  return palette;
}

void SetDacEntry(Machine& m, int index, int red, int green, int blue) {
  const int entry = index & 0xFF;
  m.video.palette[entry * 3] = static_cast<uint8_t>(red & 0x3F);
  m.video.palette[entry * 3 + 1] = static_cast<uint8_t>(green & 0x3F);
  m.video.palette[entry * 3 + 2] = static_cast<uint8_t>(blue & 0x3F);
  m.Touch();
}

}  // namespace tesselo::device
