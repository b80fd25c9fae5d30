// The program's palette file as 256 colours of 8-bit levels, for pictures outside the program.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/files.h"

namespace tesselo::tsl {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

using Palette = std::array<Rgb, 256>;

inline constexpr char kDefaultPaletteName[] = "tesselo.pal";
inline constexpr size_t kPaletteDataBytes = 1024;

// The palette held in a palette file's bytes; throws Failure naming `name` when they are not one.
Palette ParsePalette(std::span<const uint8_t> file, const std::string& name);

// Reads the palette file `name`, or tesselo.pal when none is given (the current directory, then
// the data directory).
Palette ReadPalette(platform::FileSystem& files, const std::optional<std::string>& name);

}  // namespace tesselo::tsl
