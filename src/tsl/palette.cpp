/*
 * Turns the bytes of a palette file into 256 colours of 8-bit levels. ReadPalette chooses the file
 * name, reads a bounded number of bytes and hands them to ParsePalette, which checks header and
 * length before it converts a single colour. Both report trouble by throwing, so a returned
 * palette is complete.
 */
#include "tsl/palette.h"

#include "device/image_format.h"
#include "device/screen.h"
#include "tsl/errors.h"
#include "tsl/file_access.h"

namespace tesselo::tsl {

Palette ParsePalette(std::span<const uint8_t> file, const std::string& name) {
  const device::ParsedImage image = device::ParseImageFile(file, device::kMaxImageData);
  const std::string why = "not a palette file: ";
  if (image.problem == device::ImageProblem::kShortHeader) {
    throw Failure(name, why + "only " + std::to_string(file.size()) +
                            " bytes, shorter than the 7-byte header");
  }
  // Must follow the short-header check, since the length means nothing without a whole header.
  // That check also keeps the subtraction in the later message from wrapping below zero.
  if (image.header.length != kPaletteDataBytes) {
    throw Failure(
        name, why + "data length " + std::to_string(image.header.length) + " is not 1024 bytes");
  }
  if (image.problem != device::ImageProblem::kNone) {
    throw Failure(name, why + "the file ends after " +
                            std::to_string(file.size() - device::kImageHeaderBytes) +
                            " of its 1024 data bytes");
  }
  Palette palette;
  for (size_t c = 0; c < palette.size(); ++c) {
    // Each colour takes four bytes, of which the fourth is ignored: colour 10 comes from data
    // bytes 40, 41 and 42.
    palette[c] = Rgb{device::DacLevelTo8Bit(image.data[4 * c]),
                     device::DacLevelTo8Bit(image.data[4 * c + 1]),
                     device::DacLevelTo8Bit(image.data[4 * c + 2])};
  }
  return palette;
}

Palette ReadPalette(platform::FileSystem& files, const std::optional<std::string>& name) {
  const std::string file_name = name.value_or(kDefaultPaletteName);
  FileBytes file;
  try {
    file = ReadFileBytes(files, file_name, device::kImageHeaderBytes + kPaletteDataBytes + 1);
  } catch (const MissingFile&) {
    // A name the user gave keeps its own error; only the default name gets the hint about
    // --palette.
    if (name) throw;
    throw Failure(file_name,
                  "no palette in the current directory or the data directory; name one with "
                  "--palette");
  }
  return ParsePalette(file.bytes, file_name);
}

}  // namespace tesselo::tsl
