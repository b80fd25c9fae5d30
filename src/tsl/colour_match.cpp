/*
 * Turns the colours of a decoded picture into indices of the tile palette. ImportPicture first
 * asks UsesTilePalette, once for the whole picture, whether its indices can be kept. It then
 * settles each pixel as transparent, kept or matched, and matched colours go through a cache in
 * front of NearestColour.
 */
#include "tsl/colour_match.h"

#include <cstdlib>
#include <limits>
#include <unordered_map>

namespace tesselo::tsl {

int NearestColour(const Palette& palette, Rgb colour) {
  int best = 0;
  int best_distance = std::numeric_limits<int>::max();
  for (int i = 0; i < static_cast<int>(palette.size()); ++i) {
    const Rgb& p = palette[static_cast<size_t>(i)];
    const int dr = p.r - colour.r;
    const int dg = p.g - colour.g;
    const int db = p.b - colour.b;
    const int distance = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the first of equally near entries, which is the lowest index.
    if (distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

namespace {

// Level 12 of 63, for example, becomes 48 by bit repetition and 49 by scaling and rounding; both
// must pass as the same colour.
bool WithinRounding(uint8_t level, uint8_t own) {
  return std::abs(int{level} - int{own}) <= kPaletteRounding;
}

}  // namespace

// A shorter palette qualifies when its entries match the start of the tile palette; a longer one
// cannot, as its extra indices would have no entry there.
bool UsesTilePalette(const Picture& picture, const Palette& palette) {
  if (!picture.indexed || picture.palette.size() > palette.size()) return false;
  for (size_t i = 0; i < picture.palette.size(); ++i) {
    const Rgba& entry = picture.palette[i];
    const Rgb& own = palette[i];
    if (!WithinRounding(entry.r, own.r) || !WithinRounding(entry.g, own.g) ||
        !WithinRounding(entry.b, own.b)) {
      return false;
    }
  }
  return true;
}

Import ImportPicture(const Picture& picture, const Palette& palette,
                     std::optional<int> transparent) {
  Import result;
  result.tile.width = picture.width;
  result.tile.height = picture.height;
  result.tile.pixels.resize(picture.pixels.size());
  const bool keep_indices = UsesTilePalette(picture, palette);
  // A large sheet has few colours: each is matched once.
  std::unordered_map<uint32_t, int> nearest;
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    const Rgba& pixel = picture.pixels[i];
    int index = 0;
    if (pixel.a < kOpaqueFrom) {
      // The picture's indices are read only when they are being kept, since a picture that is not
      // indexed need not have them.
      index = transparent.value_or(keep_indices ? picture.indices[i] : 0);
    } else if (keep_indices && picture.indices[i] < picture.palette.size()) {
      index = picture.indices[i];
    } else {
      const Rgb colour{pixel.r, pixel.g, pixel.b};
      const uint32_t key = uint32_t{colour.r} << 16 | uint32_t{colour.g} << 8 | colour.b;
      // A new colour gets a placeholder 0 that the next line replaces; a known one returns its
      // earlier match without another search.
      const auto [found, added] = nearest.try_emplace(key, 0);
      if (added) found->second = NearestColour(palette, colour);
      index = found->second;
      // Counts pixels and not distinct colours; transparent and kept pixels never get here.
      if (palette[static_cast<size_t>(index)] != colour) ++result.approximated;
    }
    result.tile.pixels[i] = static_cast<uint8_t>(index);
  }
  return result;
}

}  // namespace tesselo::tsl
