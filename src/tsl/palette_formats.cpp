/*
 * Writes a palette as GIMP, JASC or hex text or as a PNG swatch. One table ties each format to its
 * option name and file extension, and the three lookups search it in either direction.
 * EncodePalette picks the writer for a format and returns the file's bytes, leaving it to the
 * caller to store them.
 */
#include "tsl/palette_formats.h"

#include <cstdio>

#include "tsl/outputs.h"
#include "tsl/png_codec.h"

namespace tesselo::tsl {
namespace {

struct FormatName {
  PaletteFormat format;
  const char* name;
  const char* extension;
};

// A new format needs a row here as well as a case in EncodePalette; without the row no name or
// extension leads to it.
constexpr FormatName kFormats[] = {{PaletteFormat::kGimp, "gpl", ".gpl"},
                                   {PaletteFormat::kJasc, "jasc", ".pal"},
                                   {PaletteFormat::kHex, "hex", ".hex"},
                                   {PaletteFormat::kPng, "png", ".png"}};

// `format` must hold exactly three integer conversions and come from this code, not from input.
// The longest result in use, "255 255 255", takes 11 of the 40 bytes.
std::string Levels(const Rgb& c, const char* format) {
  char line[40];
  std::snprintf(line, sizeof line, format, c.r, c.g, c.b);
  return line;
}

}  // namespace

std::optional<PaletteFormat> PaletteFormatNamed(std::string_view name) {
  for (const FormatName& f : kFormats) {
    if (name == f.name) return f.format;
  }
  return std::nullopt;
}

// Letter case is ignored here, so "A.GPL" is a GIMP palette, while PaletteFormatNamed takes the
// option name only in lower case.
std::optional<PaletteFormat> PaletteFormatOfFile(const std::string& file) {
  for (const FormatName& f : kFormats) {
    if (HasExtension(file, f.extension)) return f.format;
  }
  return std::nullopt;
}

const char* PaletteExtension(PaletteFormat format) {
  for (const FormatName& f : kFormats) {
    if (f.format == format) return f.extension;
  }
  return "";
}

std::string GimpPalette(const Palette& palette, const std::string& name) {
  std::string text = "GIMP Palette\nName: " + name + "\nColumns: 16\n#\n";
  for (size_t i = 0; i < palette.size(); ++i) {
    // Levels are padded to three places, so entry 3 with levels 0, 10, 255 gives "  0  10 255", a
    // tab and "Index 3".
    text += Levels(palette[i], "%3u %3u %3u") + "\tIndex " + std::to_string(i) + "\n";
  }
  return text;
}

std::string JascPalette(const Palette& palette) {
  std::string text = "JASC-PAL\r\n0100\r\n256\r\n";
  for (const Rgb& c : palette) text += Levels(c, "%u %u %u") + "\r\n";
  return text;
}

std::string HexPalette(const Palette& palette) {
  std::string text;
  for (const Rgb& c : palette) text += Levels(c, "%02x%02x%02x") + "\n";
  return text;
}

std::vector<uint8_t> SwatchPng(const Palette& palette) {
  std::vector<uint8_t> indices(palette.size());
  // Pixel i has index i, so the 256 pixels fill the 16 x 16 square row by row: colour 35 lands at
  // column 3, row 2.
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i);
  return EncodeIndexedPng(kSwatchSide, kSwatchSide, indices, palette, std::nullopt);
}

std::vector<uint8_t> EncodePalette(const Palette& palette, PaletteFormat format,
                                   const std::string& name) {
  std::string text;
  switch (format) {
    case PaletteFormat::kGimp:
      text = GimpPalette(palette, name);
      break;
    case PaletteFormat::kJasc:
      text = JascPalette(palette);
      break;
    case PaletteFormat::kHex:
      text = HexPalette(palette);
      break;
    case PaletteFormat::kPng:
      // The swatch is binary already and skips the text conversion below; `name` is used by the
      // GIMP format alone.
      return SwatchPng(palette);
  }
  return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace tesselo::tsl
