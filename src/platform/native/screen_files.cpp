/*
 * Saves the 256-colour screen in video memory as a raw dump or as a PNG. The dump is the pixels
 * followed by 768 palette bytes, each cut to six bits; the PNG keeps the pixels as palette indexes
 * and converts the levels to eight bits. The PNG is built in memory first, so the same bytes serve
 * a write to a given path and a numbered screenshot. The path writers throw on failure, while the
 * screenshot routine returns the outcome as text.
 */
#include "platform/screen_files.h"

#include <png.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dac_level.h"

namespace tesselo::platform {
namespace {

uint8_t SixBit(uint8_t level) {
  return level & 0x3F;
}

}  // namespace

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
  // Kept before the close below, which may overwrite errno and lose the reason a write failed.
  int err = errno;
  // release() gives up ownership, so the deleter cannot close the file twice. The result counts
  // because buffered bytes may only fail to reach the file here.
  if (std::fclose(file.release()) != 0) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    throw std::runtime_error("cannot write the screen dump " + path + ": " + std::strerror(err));
  }
}

std::vector<uint8_t> EncodeScreenPng(const VideoMemory& video) {
  std::array<uint8_t, 768> colormap;
  for (size_t i = 0; i < colormap.size(); ++i) colormap[i] = DacLevelTo8Bit(video.palette[i]);

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  // At three bytes an entry, 256 entries fill the 768 bytes of colormap.
  image.colormap_entries = 256;
  // The first call measures, the second writes.
  png_alloc_size_t size = 0;
  std::vector<uint8_t> png;
  int ok = png_image_write_to_memory(&image, nullptr, &size, 0, video.pixels.data(), kScreenWidth,
                                     colormap.data());
  if (ok) {
    png.resize(size);
    ok = png_image_write_to_memory(&image, png.data(), &size, 0, video.pixels.data(), kScreenWidth,
                                   colormap.data());
    png.resize(size);
  }
  const std::string why = image.message;
  png_image_free(&image);
  if (!ok) throw std::runtime_error("cannot make the screen picture: " + why);
  return png;
}

void WriteScreenPng(const VideoMemory& video, const std::string& path) {
  // Encoded before the file is opened, so a failure here does not truncate a file already at the
  // path.
  const std::vector<uint8_t> png = EncodeScreenPng(video);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  bool ok = file != nullptr && std::fwrite(png.data(), 1, png.size(), file.get()) == png.size();
  int err = errno;
  if (file != nullptr && std::fclose(file.release()) != 0) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    throw std::runtime_error("cannot write the screen picture " + path + ": " + std::strerror(err));
  }
}

std::string SaveScreenshot(const VideoMemory& video, FileSystem& files) {
  std::vector<uint8_t> png;
  try {
    png = EncodeScreenPng(video);
  } catch (const std::exception& e) {
    return e.what();
  }
  // Only a taken name leads to the next number: with 001 and 002 there, 003 is tried. Any other
  // error ends the search.
  for (int n = 1; n <= 999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "tesselo-%03d.png", n);
    const FileError error = files.CreateNewFile(name, png);
    if (error == FileError::kAlreadyExists) continue;
    if (error == FileError::kOk) return std::string("Screenshot saved as ") + name;
    return std::string("cannot save the screenshot ") + name + ": " + FileErrorText(error);
  }
  return "No free screenshot name left (tesselo-001.png to tesselo-999.png)";
}

}  // namespace tesselo::platform
