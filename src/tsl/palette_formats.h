// The palette in the files other paint programs read, each colour in the 8-bit levels the
// screen shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tsl/palette.h"

namespace tesselo::tsl {

enum class PaletteFormat {
  kGimp,  // .gpl: GIMP, Aseprite, Inkscape, Krita
  kJasc,  // .pal: Paint Shop Pro, LibreSprite
  kHex,   // .hex: one rrggbb a line
  kPng,   // .png: a 16 x 16 swatch, colour i at (i mod 16, i div 16)
};

inline constexpr int kSwatchSide = 16;

// "gpl", "jasc", "hex", "png".
std::optional<PaletteFormat> PaletteFormatNamed(std::string_view name);
// The format a file ending tells (in any letter case), if any.
std::optional<PaletteFormat> PaletteFormatOfFile(const std::string& file);
// The extension of the format's files, ".gpl" ...
const char* PaletteExtension(PaletteFormat format);

// The whole file: "GIMP Palette", its name and 16 columns, then 256 lines of three levels and
// the entry's name ("Index 0" to "Index 255"), LF line ends.
std::string GimpPalette(const Palette& palette, const std::string& name);
// "JASC-PAL", "0100", "256", then 256 lines of three levels, CR LF line ends.
std::string JascPalette(const Palette& palette);
// 256 lines of six lower-case hex digits, LF line ends.
std::string HexPalette(const Palette& palette);
// An indexed PNG of the 256 colours, one pixel each; its palette is the palette itself.
std::vector<uint8_t> SwatchPng(const Palette& palette);

std::vector<uint8_t> EncodePalette(const Palette& palette, PaletteFormat format,
                                   const std::string& name);

}  // namespace tesselo::tsl
