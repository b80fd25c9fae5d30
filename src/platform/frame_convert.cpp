/*
 * Turns palette indices into 32-bit colours through a 256-entry table, and finds the rectangle
 * that bounds the differences between two screens. The ConvertFrame without a table builds one
 * from the video memory's own palette and passes it to the other, which only looks colours up.
 * Rectangles exclude their right and bottom edges, and an empty one means no change.
 */
#include "platform/frame_convert.h"

#include <algorithm>
#include <cstring>

namespace tesselo::platform {

std::array<uint32_t, 256> PaletteToArgb(const std::array<uint8_t, 768>& palette) {
  std::array<uint32_t, 256> argb{};
  for (size_t i = 0; i < argb.size(); ++i) {
    // Levels 63, 0, 32 become 0xFFFF0082.
    argb[i] = 0xFF000000u | static_cast<uint32_t>(DacLevelTo8Bit(palette[i * 3])) << 16 |
              static_cast<uint32_t>(DacLevelTo8Bit(palette[i * 3 + 1])) << 8 |
              DacLevelTo8Bit(palette[i * 3 + 2]);
  }
  return argb;
}

void ConvertFrame(const VideoMemory& video, uint32_t* out, size_t pitch) {
  ConvertFrame(video, PaletteToArgb(video.palette), out, pitch);
}

void ConvertFrame(const VideoMemory& video, const std::array<uint32_t, 256>& colours, uint32_t* out,
                  size_t pitch) {
  const uint8_t* src = video.pixels.data();
  for (int y = 0; y < kScreenHeight; ++y) {
    uint32_t* row = out + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < kScreenWidth; ++x) row[x] = colours[src[x]];
    src += kScreenWidth;
  }
}

ScreenArea Union(const ScreenArea& a, const ScreenArea& b) {
  // An empty area must stay out of the min and max: {0, 0, 0, 0} would stretch {10, 10, 20, 20} to
  // the screen's corner.
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

ScreenArea ChangedArea(const std::array<uint8_t, kScreenBytes>& before,
                       const std::array<uint8_t, kScreenBytes>& after) {
  // Starts inside out, so the first differing row sets all four bounds.
  ScreenArea area{kScreenWidth, kScreenHeight, 0, 0};
  for (int y = 0; y < kScreenHeight; ++y) {
    const uint8_t* a = before.data() + static_cast<size_t>(y) * kScreenWidth;
    const uint8_t* b = after.data() + static_cast<size_t>(y) * kScreenWidth;
    if (std::memcmp(a, b, kScreenWidth) == 0) continue;
    // The row is known to differ somewhere, which is what stops both scans inside it.
    int left = 0;
    while (a[left] == b[left]) ++left;
    int right = kScreenWidth;
    while (a[right - 1] == b[right - 1]) --right;
    area.x0 = std::min(area.x0, left);
    area.x1 = std::max(area.x1, right);
    area.y0 = std::min(area.y0, y);
    area.y1 = y + 1;
  }
  // Equal screens give the plain {0, 0, 0, 0}, not the inside-out start value, so comparing with a
  // default ScreenArea works.
  if (area.empty()) return {};
  return area;
}

}  // namespace tesselo::platform
