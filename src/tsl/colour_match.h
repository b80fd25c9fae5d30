// Pictures drawn elsewhere into tiles: each pixel becomes the nearest palette colour, unless the
// picture is indexed with the tile palette itself, whose indices are then kept as they are.
#pragma once

#include <optional>

#include "tsl/palette.h"
#include "tsl/png_codec.h"
#include "tsl/tile.h"

namespace tesselo::tsl {

// A pixel with less alpha than this counts as transparent.
inline constexpr uint8_t kOpaqueFrom = 128;

// The index of the palette colour nearest to `colour` (Euclidean distance of the 8-bit levels),
// the lowest such index on a tie.
int NearestColour(const Palette& palette, Rgb colour);

// How far a level of a picture's palette may be from the tile palette's own and still count as
// the same colour. Paint programs scale the palette file's 6-bit levels to 8 bits in one of two
// common ways, bit repetition (as tsl does) or level x 255 / 63 rounded, which differ by 1.
inline constexpr int kPaletteRounding = 2;

// Whether the picture is indexed and each of its palette entries is the tile palette's entry of
// the same index, each level within kPaletteRounding.
bool UsesTilePalette(const Picture& picture, const Palette& palette);

struct Import {
  Tile tile;
  int approximated = 0;  // pixels whose colour is not in the palette
};

// The picture as a tile. A transparent pixel takes index `transparent` when given; otherwise 0,
// or its own index in a picture that uses the tile palette.
Import ImportPicture(const Picture& picture, const Palette& palette,
                     std::optional<int> transparent);

}  // namespace tesselo::tsl
