#include "platform/frame_convert.h"

namespace tesselo::platform {

std::array<uint32_t, 256> PaletteToArgb(const std::array<uint8_t, 768>& palette) {
  std::array<uint32_t, 256> argb{};
  for (size_t i = 0; i < argb.size(); ++i) {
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

}  // namespace tesselo::platform
