// Writing PNG files into memory with libpng's simplified interface, which keeps a colour map's
// order, so index i of the picture is entry i of the palette.
#include <png.h>

#include <cstring>
#include <stdexcept>

#include "tsl/png_codec.h"

namespace tesselo::tsl {
namespace {

// The first call has no buffer and only finds the size; the second fills a buffer of that size.
// Row stride 0 tells libpng the rows are tightly packed, so `pixels` must hold the full width
// times height in the image's format. Failure throws only after the image is freed.
std::vector<uint8_t> WriteToMemory(png_image& image, const void* pixels, const void* colormap) {
  png_alloc_size_t size = 0;
  std::vector<uint8_t> bytes;
  bool ok = png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colormap) != 0;
  if (ok) {
    bytes.resize(size);
    ok = png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, colormap) != 0;
    bytes.resize(size);
  }
  const std::string why = image.message;
  png_image_free(&image);
  if (!ok) throw std::runtime_error("cannot make the PNG: " + why);
  return bytes;
}

png_image ImageOf(int width, int height, png_uint_32 format) {
  png_image image;
  // libpng requires the structure to be zeroed and its version set before use; stray values in its
  // internal pointer would be taken for live state.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  return image;
}

}  // namespace

std::vector<uint8_t> EncodeIndexedPng(int width, int height, std::span<const uint8_t> indices,
                                      const Palette& palette, std::optional<int> transparent) {
  png_image image =
      ImageOf(width, height, transparent ? PNG_FORMAT_RGBA_COLORMAP : PNG_FORMAT_RGB_COLORMAP);
  // The full 256 entries are written even if few are used, so no byte value in `indices` can fall
  // outside the map.
  image.colormap_entries = 256;
  const size_t channels = transparent ? 4 : 3;
  std::vector<uint8_t> colormap(256 * channels);
  for (size_t i = 0; i < 256; ++i) {
    // Entries are three bytes, or four with alpha: colour 5 starts at byte 15 or at byte 20.
    uint8_t* entry = colormap.data() + i * channels;
    entry[0] = palette[i].r;
    entry[1] = palette[i].g;
    entry[2] = palette[i].b;
    if (transparent) entry[3] = static_cast<int>(i) == *transparent ? 0 : 255;
  }
  return WriteToMemory(image, indices.data(), colormap.data());
}

std::vector<uint8_t> EncodeRgbPng(int width, int height, std::span<const uint8_t> rgb) {
  png_image image = ImageOf(width, height, PNG_FORMAT_RGB);
  return WriteToMemory(image, rgb.data(), nullptr);
}

}  // namespace tesselo::tsl
