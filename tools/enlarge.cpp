// tesselo-enlarge: a 320 x 200 screen picture (a `snap` of the headless host) as the window shows
// it at three times its size: 960 x 720, at 4:3, without smoothing.
//
//   tesselo-enlarge IN.png OUT.png
//
// Each screen column becomes three picture columns; each screen row three or four picture rows,
// chosen exactly as the window chooses them, so the picture is what a user sees. The colours stay
// palette indices, so the picture is as small as the screen's. Any failure ends with a message
// and exit status 1.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/pointer_mapping.h"

namespace {

using tesselo::platform::kScreenHeight;
using tesselo::platform::kScreenWidth;

constexpr int kScale = 3;
constexpr int kWidth = kScreenWidth * kScale;
const int kHeight = tesselo::platform::PictureAspectHeight(false) * kScale;

struct Indexed {
  std::vector<png_byte> pixels;
  std::vector<png_byte> colours;  // 256 entries of red, green, blue
};

Indexed ReadScreen(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    throw std::runtime_error(path + ": " + image.message);
  }
  if (image.width != kScreenWidth || image.height != kScreenHeight) {
    png_image_free(&image);
    throw std::runtime_error(path + ": the picture is " + std::to_string(image.width) + " x " +
                             std::to_string(image.height) + " pixels, not the screen's 320 x 200");
  }
  image.format = PNG_FORMAT_RGB_COLORMAP;
  Indexed screen{std::vector<png_byte>(PNG_IMAGE_SIZE(image)),
                 std::vector<png_byte>(PNG_IMAGE_COLORMAP_SIZE(image))};
  if (png_image_finish_read(&image, nullptr, screen.pixels.data(), 0, screen.colours.data()) == 0) {
    std::string why = image.message;
    png_image_free(&image);
    throw std::runtime_error(path + ": " + why);
  }
  screen.colours.resize(3 * image.colormap_entries);
  return screen;
}

void WriteEnlarged(const Indexed& screen, const std::string& path) {
  std::vector<png_byte> out(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    const int row = tesselo::platform::ScreenPixelAt(y, kHeight, kScreenHeight);
    for (int x = 0; x < kWidth; ++x) {
      const int column = tesselo::platform::ScreenPixelAt(x, kWidth, kScreenWidth);
      out[static_cast<size_t>(y) * kWidth + x] = screen.pixels[row * kScreenWidth + column];
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kHeight;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(screen.colours.size() / 3);
  const int ok =
      png_image_write_to_file(&image, path.c_str(), 0, out.data(), kWidth, screen.colours.data());
  std::string why = image.message;
  png_image_free(&image);
  if (ok == 0) throw std::runtime_error(path + ": " + why);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tesselo-enlarge IN.png OUT.png\n");
    return 1;
  }
  try {
    WriteEnlarged(ReadScreen(argv[1]), argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tesselo-enlarge: %s\n", e.what());
    return 1;
  }
  return 0;
}
