#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "device/blocks.h"
#include "device/fatal_error.h"
#include "device/screen.h"
#include "shell/program.h"

namespace tesselo::shell {
namespace {

constexpr size_t kPaletteBytes = 1024;
constexpr size_t kPictureBytes = 404;
constexpr int kPictureSide = 20;

constexpr const char* kButtonFiles[] = {"tilebutt.tsl", "tilemove.tsl", "tilecol.tsl",
                                        "tilesize.tsl", "tileed1.tsl"};

// The device layer refuses a file whose data would overflow the buffer, but happily loads one
// that is shorter: the start-up files must fill theirs exactly, or stale bytes would pass for
// colours and pixels.
void LoadExactly(device::Machine& m, const std::string& name, std::span<uint8_t> dest) {
  if (device::LoadImageFile(m, name, dest) != dest.size()) {
    device::RaiseFileError(device::kBadFileMode, name);
  }
}

void LoadPicture(device::Machine& m, const std::string& name, device::BlockBuffer& picture) {
  device::BlockBuffer loaded{};
  LoadExactly(m, name, loaded);
  // The header of a 20 x 20 block: 160 bits wide, 20 rows.
  if (loaded[0] != 8 * kPictureSide || loaded[1] != 0 || loaded[2] != kPictureSide ||
      loaded[3] != 0) {
    device::RaiseFileError(device::kBadFileMode, name);
  }
  picture = loaded;
}

}  // namespace

void LoadPalette(Program& p) {
  device::Machine& m = p.machine;
  std::array<uint8_t, kPaletteBytes> PaletteBuffer{};
  LoadExactly(m, "tesselo.pal", PaletteBuffer);
  for (int c = 0; c < 256; ++c) {
    device::SetDacEntry(m, c, PaletteBuffer[4 * c], PaletteBuffer[4 * c + 1],
                        PaletteBuffer[4 * c + 2]);
  }
}

void LoadInterfacePictures(Program& p) {
  device::Machine& m = p.machine;
  static_assert(sizeof(device::BlockBuffer) == kPictureBytes);
  LoadPicture(m, "bgpic.tsl", p.editor.BackgroundPicture);
  for (size_t i = 0; i < std::size(kButtonFiles); ++i) {
    LoadPicture(m, kButtonFiles[i], p.editor.ButtonPictures[i]);
  }
}

}  // namespace tesselo::shell
