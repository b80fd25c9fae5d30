/*
 * Turns the bytes of an xwd dump into 0xRRGGBB pixels. ParseXwd reads the header words, refuses
 * formats it does not handle, checks that the pixel data is all there, and only then assembles
 * each pixel from its bytes and splits it by the header's colour masks. A refusal goes through
 * Fail, which gives an empty result and sets the reason if the caller asked for one.
 */
#include "e2e/xwd_image.h"

#include <array>
#include <bit>

namespace tesselo::e2e {

namespace {

// The order is that of the 32-bit words in the file, and the values index the header array, so
// entries must not be moved. The words from 20 to 24 are read but have no name here.
enum Field {
  kHeaderSize,
  kFileVersion,
  kPixmapFormat,
  kPixmapDepth,
  kPixmapWidth,
  kPixmapHeight,
  kXOffset,
  kByteOrder,
  kBitmapUnit,
  kBitmapBitOrder,
  kBitmapPad,
  kBitsPerPixel,
  kBytesPerLine,
  kVisualClass,
  kRedMask,
  kGreenMask,
  kBlueMask,
  kBitsPerRgb,
  kColormapEntries,
  kColourCount,
  kFieldCount = 25,
};

constexpr uint32_t kZPixmap = 2;
constexpr size_t kColourSize = 12;  // one XWDColor

uint32_t BigEndian(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 8 |
         static_cast<uint8_t>(b[at + 3]);
}

// The 8-bit level of the channel under `mask` in `pixel`.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
  // Without this an empty mask would give a shift of 32 and a division by zero.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const uint32_t max = mask >> shift;
  // Scales the channel to 0 to 255 whatever its width. Under mask 0xF800 the shift is 11 and the
  // maximum 31, so a level of 16 becomes 16 * 255 / 31 = 131.
  return ((pixel & mask) >> shift) * 255 / max;
}

std::optional<XwdImage> Fail(std::string* error, const char* why) {
  if (error != nullptr) *error = why;
  return std::nullopt;
}

}  // namespace

std::optional<XwdImage> ParseXwd(std::string_view bytes, std::string* error) {
  if (bytes.size() < kFieldCount * 4) return Fail(error, "too short for a header");
  std::array<uint32_t, kFieldCount> h{};
  for (size_t i = 0; i < h.size(); ++i) h[i] = BigEndian(bytes, i * 4);
  if (h[kFileVersion] != 7) return Fail(error, "not an X11 window dump (version 7)");
  if (h[kPixmapFormat] != kZPixmap) return Fail(error, "not a ZPixmap");
  const uint32_t bpp = h[kBitsPerPixel];
  if (bpp != 24 && bpp != 32) return Fail(error, "neither 24 nor 32 bits a pixel");
  const size_t width = h[kPixmapWidth];
  const size_t height = h[kPixmapHeight];
  const size_t line = h[kBytesPerLine];
  const size_t bytes_per_pixel = bpp / 8;
  if (line < width * bytes_per_pixel) return Fail(error, "lines shorter than the width");
  // The header size also counts the window name stored after the fixed words; the colour table
  // follows and is skipped.
  const size_t data = static_cast<size_t>(h[kHeaderSize]) + h[kColourCount] * kColourSize;
  // The first test keeps the subtraction from wrapping below zero, and dividing by the line length
  // avoids a product that might overflow.
  if (data > bytes.size() || (bytes.size() - data) / line < height) {
    return Fail(error, "the pixels are cut short");
  }
  const bool msb_first = h[kByteOrder] != 0;
  XwdImage image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.resize(width * height);
  for (size_t y = 0; y < height; ++y) {
    // Lines can be padded, so each starts at a multiple of `line` while only the width's bytes are
    // used.
    const std::string_view row = bytes.substr(data + y * line, width * bytes_per_pixel);
    for (size_t x = 0; x < width; ++x) {
      uint32_t pixel = 0;
      for (size_t k = 0; k < bytes_per_pixel; ++k) {
        const auto byte = static_cast<uint8_t>(row[x * bytes_per_pixel + k]);
        // Least significant byte first, the bytes 33 22 11 00 (hex) give 0x00112233.
        pixel |= msb_first ? static_cast<uint32_t>(byte) << (8 * (bytes_per_pixel - 1 - k))
                           : static_cast<uint32_t>(byte) << (8 * k);
      }
      image.pixels[y * width + x] = Channel(pixel, h[kRedMask]) << 16 |
                                    Channel(pixel, h[kGreenMask]) << 8 |
                                    Channel(pixel, h[kBlueMask]);
    }
  }
  return image;
}

}  // namespace tesselo::e2e
