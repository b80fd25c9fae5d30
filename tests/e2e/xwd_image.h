// Window pictures as xwd writes them (X Window Dump, ZPixmap of 24 or 32 bits a pixel).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tesselo::e2e {

struct XwdImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row after row

  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Reads a dump; an empty result with `error` set when it is not one this reader knows.
std::optional<XwdImage> ParseXwd(std::string_view bytes, std::string* error = nullptr);

}  // namespace tesselo::e2e
