// The screen written to files, for scripted runs: a raw dump and a PNG.
#include <png.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/dac_level.h"
#include "platform/headless_host.h"

namespace tesselo::platform {
namespace {

uint8_t SixBit(uint8_t level) {
  // Only the low six bits stay: 63 is kept and 64 becomes 0.
  return level & 0x3F;
}

}  // namespace

// The file has no header: the pixels come first, then 768 palette bytes, three for each of 256
// colours.
void WriteScreenDump(const VideoMemory& video, const std::string& path) {
  std::array<uint8_t, 768> palette;
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = SixBit(video.palette[i]);

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) {
    throw std::runtime_error("cannot write the screen dump " + path + ": " + std::strerror(errno));
  }
  bool ok =
      std::fwrite(video.pixels.data(), 1, video.pixels.size(), file.get()) == video.pixels.size() &&
      std::fwrite(palette.data(), 1, palette.size(), file.get()) == palette.size();
  // Saved now because fclose may change errno.
  int err = errno;
  // Buffered bytes may fail to reach the disk only at the close, so its result counts too;
  // release() keeps the pointer from closing the file again.
  if (std::fclose(file.release()) != 0) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    throw std::runtime_error("cannot write the screen dump " + path + ": " + std::strerror(err));
  }
}

void WriteScreenPng(const VideoMemory& video, const std::string& path) {
  std::array<uint8_t, 768> colormap;
  for (size_t i = 0; i < colormap.size(); ++i) colormap[i] = DacLevelTo8Bit(video.palette[i]);

  png_image image;
  // libpng's simplified API needs the structure zeroed and its version set before the call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 256;
  // Each pixel is a one-byte index into the colormap, so a row's stride equals the screen width.
  int ok = png_image_write_to_file(&image, path.c_str(), 0, video.pixels.data(), kScreenWidth,
                                   colormap.data());
  // The reason is copied and the image freed before the throw, so both outcomes release it.
  std::string why = image.message;
  png_image_free(&image);
  if (!ok) throw std::runtime_error("cannot write the screen picture " + path + ": " + why);
}

}  // namespace tesselo::platform
