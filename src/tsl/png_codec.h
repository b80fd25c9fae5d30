// PNG files in memory, through libpng: reading any PNG small enough (indexed ones with their
// palette and indices as they are), writing indexed and true-colour ones.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tsl/palette.h"

namespace tesselo::tsl {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;  // row by row from the top
  // For an indexed PNG: its palette with each entry's alpha, and each pixel's index.
  bool indexed = false;
  std::vector<Rgba> palette;
  std::vector<uint8_t> indices;
};

// Decodes `bytes`, the contents of the file `name`. Throws Failure naming the file when it is
// no PNG, is damaged, or is wider or taller than `max_side` (nothing else is decoded then).
Picture DecodePng(std::span<const uint8_t> bytes, const std::string& name, int max_side);

// Enough for any PNG a tile or a sheet of tiles comes in, with all the chunks a drawing program
// adds; a larger one still shows its size, which comes first.
inline constexpr size_t kPngReadLimit = 16 << 20;

// Reads and decodes the PNG file `name` (the current directory, then the data directory), a
// piece at a time as the decoder asks, so the file is never held whole; throws Failure naming it
// as DecodePng does, when it cannot be read, or when it goes on past kPngReadLimit.
Picture ReadPngFile(platform::FileSystem& files, const std::string& name, int max_side);

// An 8-bit indexed PNG of w x h `indices` with all 256 colours of `palette`; entry
// `transparent`, if given, fully transparent.
std::vector<uint8_t> EncodeIndexedPng(int width, int height, std::span<const uint8_t> indices,
                                      const Palette& palette, std::optional<int> transparent);

// A true-colour PNG of w x h pixels, three bytes each.
std::vector<uint8_t> EncodeRgbPng(int width, int height, std::span<const uint8_t> rgb);

}  // namespace tesselo::tsl
