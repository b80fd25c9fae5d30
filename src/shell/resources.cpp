#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "device/blocks.h"
#include "device/disk_names.h"
#include "device/fatal_error.h"
#include "device/screen.h"
#include "device/seqfile.h"
#include "device/text.h"
#include "shell/program.h"
#include "toolkit/font.h"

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
void LoadExactly(device::Machine& m, const std::string& name, std::span<uint8_t> dest,
                 device::FileSource source) {
  if (device::LoadImageFile(m, name, dest, source) != dest.size()) {
    device::RaiseFileError(device::kBadFileMode, name);
  }
}

void LoadPicture(device::Machine& m, const std::string& name, device::BlockBuffer& picture,
                 device::FileSource source) {
  device::BlockBuffer loaded{};
  LoadExactly(m, name, loaded, source);
  // The header of a 20 x 20 block: 160 bits wide, 20 rows.
  if (loaded[0] != 8 * kPictureSide || loaded[1] != 0 || loaded[2] != kPictureSide ||
      loaded[3] != 0) {
    device::RaiseFileError(device::kBadFileMode, name);
  }
  picture = loaded;
}

// What each kind of start-up file must be, as a notice says it.
constexpr const char* kNotAPicture = "not a 20 x 20 picture";
constexpr const char* kNotAPalette = "not a palette";
constexpr const char* kNotAFont = "not the program's font";

// Errors that say the file could not be read at all, rather than that it holds something else.
bool IsAccessError(int number) {
  switch (number) {
    case device::kBadFileName:
    case device::kBadFileNameOrNumber:
    case device::kPathNotFound:
    case device::kPathFileAccessError:
    case device::kPermissionDenied:
    case device::kTooManyFiles:
      return true;
    default:
      return false;
  }
}

// Runs `load` (a read of the start-up file `name`, from the FileSource it is given) on the
// current directory's file, or the shipped one where there is none. A file of the user's that
// cannot be used as what it stands for is passed over for the shipped one, which a save under
// a shipped name could otherwise make the program unable to start; a valid one is used, as the
// shipped one would be. Where the shipped one fails too, the first failure is the program's.
template <typename Load>
void LoadStartFile(Program& p, const std::string& name, const char* what, Load load) {
  try {
    load(device::FileSource::kAny);
  } catch (const device::FatalError& error) {
    device::CloseAllFiles(p.machine, /*commit=*/false);
    try {
      load(device::FileSource::kShipped);
    } catch (const device::FatalError&) {
      throw error;
    }
    const std::string why = device::ErrorMessage(error.number());
    // Named as the directory spells it, which need not be the program's spelling.
    p.PassedOver.push_back(device::NameOnDisk(p.machine, name) + " here " +
                           (IsAccessError(error.number())
                                ? "cannot be read (" + why + ")"
                                : "is " + std::string(what) + " (" + why + ")"));
  }
}

}  // namespace

void LoadStartFont(Program& p) {
  LoadStartFile(p, "fontdata.dat", kNotAFont,
                [&](device::FileSource source) { toolkit::LoadFont(p.toolkit, source); });
}

void TellPassedOver(Program& p) {
  if (p.PassedOver.empty()) return;
  std::string notice;
  for (const std::string& file : p.PassedOver) notice += (notice.empty() ? "" : "; ") + file;
  notice += p.PassedOver.size() == 1 ? ": the shipped one is used" : ": the shipped ones are used";
  device::ShowNotice(p.machine, notice);
  p.PassedOver.clear();
}

void LoadPalette(Program& p) {
  device::Machine& m = p.machine;
  std::array<uint8_t, kPaletteBytes> PaletteBuffer{};
  LoadStartFile(p, "tesselo.pal", kNotAPalette, [&](device::FileSource source) {
    LoadExactly(m, "tesselo.pal", PaletteBuffer, source);
  });
  for (int c = 0; c < 256; ++c) {
    device::SetDacEntry(m, c, PaletteBuffer[4 * c], PaletteBuffer[4 * c + 1],
                        PaletteBuffer[4 * c + 2]);
  }
}

void LoadInterfacePictures(Program& p) {
  device::Machine& m = p.machine;
  static_assert(sizeof(device::BlockBuffer) == kPictureBytes);
  const auto load = [&](const std::string& name, device::BlockBuffer& picture) {
    LoadStartFile(p, name, kNotAPicture,
                  [&](device::FileSource source) { LoadPicture(m, name, picture, source); });
  };
  load("bgpic.tsl", p.editor.BackgroundPicture);
  for (size_t i = 0; i < std::size(kButtonFiles); ++i) {
    load(kButtonFiles[i], p.editor.ButtonPictures[i]);
  }
}

}  // namespace tesselo::shell
