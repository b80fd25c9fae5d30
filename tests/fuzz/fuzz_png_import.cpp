// tsl import's path for any file: DecodePng within the tile size, then ImportPicture onto the
// shipped palette. A picture that decodes is written again by the program's own PNG writer and
// must decode to the same pixels; each tile pixel must be what the import rules make of its
// picture pixel, the nearest colour checked against every palette entry.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "device/image_format.h"
#include "fuzz/fuzz_support.h"
#include "tsl/colour_match.h"
#include "tsl/errors.h"
#include "tsl/palette.h"
#include "tsl/png_codec.h"

using namespace tesselo;
using tsl::Picture;
using tsl::Rgb;
using tsl::Rgba;

namespace {

// The squared distance orders colours as the true distance does and stays in whole numbers; for
// 8-bit levels it is at most 3 x 255 x 255 = 195075.
int Distance(const Rgb& a, const Rgb& b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// The size checks come before the loop because it reads indices and pixels up to count, and the
// later checks rely on the same sizes.
void CheckPicture(const Picture& p) {
  const size_t count = static_cast<size_t>(p.width) * static_cast<size_t>(p.height);
  fuzz::Check(p.width >= 1 && p.width <= device::kMaxTileSide && p.height >= 1 &&
                  p.height <= device::kMaxTileSide,
              "a picture outside the tile size was decoded");
  fuzz::Check(p.pixels.size() == count, "the pixels are not width x height");
  if (!p.indexed) return;
  fuzz::Check(p.indices.size() == count, "the indices are not width x height");
  fuzz::Check(p.palette.size() <= 256, "more than 256 palette entries");
  for (size_t i = 0; i < count; ++i) {
    const uint8_t index = p.indices[i];
    // An index past the end of the palette must decode to a default Rgba: with 3 entries, index 5
    // has no colour of its own.
    const Rgba want = index < p.palette.size() ? p.palette[index] : Rgba{};
    fuzz::Check(p.pixels[i] == want, "an indexed pixel is not its palette entry");
  }
}

// The picture written again by the program's writer reads back the same.
void CheckRewritten(const Picture& p) {
  // The indexed writer is given colours without alpha, and entries past the picture's own palette
  // stay zero, so pixels may differ after the round trip; the indices must not.
  if (p.indexed) {
    tsl::Palette entries{};
    for (size_t i = 0; i < p.palette.size(); ++i) {
      entries[i] = Rgb{p.palette[i].r, p.palette[i].g, p.palette[i].b};
    }
    const Picture again =
        tsl::DecodePng(tsl::EncodeIndexedPng(p.width, p.height, p.indices, entries, std::nullopt),
                       "again.png", device::kMaxTileSide);
    fuzz::Check(again.indexed && again.indices == p.indices,
                "the indices written again read back otherwise");
    return;
  }
  std::vector<uint8_t> rgb;
  for (const Rgba& px : p.pixels) rgb.insert(rgb.end(), {px.r, px.g, px.b});
  const Picture again =
      tsl::DecodePng(tsl::EncodeRgbPng(p.width, p.height, rgb), "again.png", device::kMaxTileSide);
  fuzz::Check(!again.indexed && again.width == p.width && again.height == p.height,
              "the picture written again has another form");
  for (size_t i = 0; i < p.pixels.size(); ++i) {
    // The RGB writer gets no alpha, so a pixel 10, 20, 30 with alpha 0 must come back with alpha
    // 255.
    const Rgba want{p.pixels[i].r, p.pixels[i].g, p.pixels[i].b, 255};
    fuzz::Check(again.pixels[i] == want, "the colours written again read back otherwise");
  }
}

// Works out the expected index of each pixel independently of ImportPicture: transparency is
// decided first, then whether the picture's own index can be kept, and last the nearest colour.
void CheckImport(const Picture& p, const tsl::Palette& palette, std::optional<int> transparent) {
  const tsl::Import got = tsl::ImportPicture(p, palette, transparent);
  fuzz::Check(got.tile.width == p.width && got.tile.height == p.height &&
                  got.tile.pixels.size() == p.pixels.size(),
              "the tile is not the picture's size");
  // Indices can be kept when the picture's palette is no longer than the tile palette and agrees
  // with it entry by entry. The length is tested first so that palette[i] stays in range below.
  bool keep = p.indexed && p.palette.size() <= palette.size();
  // Each level within the rounding of the two common ways to scale 6 bits to 8.
  auto near = [](int a, int b) {
    return a - b <= tsl::kPaletteRounding && b - a <= tsl::kPaletteRounding;
  };
  for (size_t i = 0; keep && i < p.palette.size(); ++i) {
    keep = near(p.palette[i].r, palette[i].r) && near(p.palette[i].g, palette[i].g) &&
           near(p.palette[i].b, palette[i].b);
  }
  int approximated = 0;
  for (size_t i = 0; i < p.pixels.size(); ++i) {
    const Rgba& px = p.pixels[i];
    const int index = got.tile.pixels[i];
    if (px.a < tsl::kOpaqueFrom) {
      // A given transparent index wins; without one the pixel keeps its own index, or becomes 0 if
      // indices are not kept. With keep set, index 9 gives 9, but 4 when transparent is 4.
      const int want = transparent.value_or(keep ? p.indices[i] : 0);
      fuzz::Check(index == want, "a transparent pixel took the wrong index");
    } else if (keep && p.indices[i] < p.palette.size()) {
      // A kept index does not count as approximated, even where its levels differ by the allowed
      // rounding.
      fuzz::Check(index == p.indices[i], "a picture in the tile palette lost an index");
    } else {
      const Rgb colour{px.r, px.g, px.b};
      const int chosen = Distance(palette[static_cast<size_t>(index)], colour);
      bool exact = false;
      for (size_t j = 0; j < palette.size(); ++j) {
        const int other = Distance(palette[j], colour);
        fuzz::Check(chosen <= other, "a nearer palette colour was passed over");
        // Ties must go to the lowest index: if entries 3 and 7 both lie at distance 12, a chosen 7
        // fails at j = 3, where 12 < 12 is false.
        fuzz::Check(j >= static_cast<size_t>(index) || chosen < other,
                    "an equally near lower index was passed over");
        exact = exact || other == 0;
      }
      // This counts pixels, not colours: two pixels of the same inexact colour add 2.
      approximated += exact ? 0 : 1;
    }
  }
  fuzz::Check(got.approximated == approximated, "the count of approximated pixels is wrong");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<Picture> picture;
  try {
    picture = tsl::DecodePng({data, size}, "in.png", device::kMaxTileSide);
  } catch (const tsl::Failure& failure) {
    fuzz::Check(std::string_view(failure.what()).starts_with("in.png: "),
                "a refusal that does not name the file");
    return 0;
  }
  CheckPicture(*picture);
  CheckRewritten(*picture);
  const tsl::Palette& palette = fuzz::ShippedPalette();
  CheckImport(*picture, palette, std::nullopt);
  // The file's size picks a transparent index from 0 to 255, so the same input repeats the same
  // test; 1000 bytes give 232.
  CheckImport(*picture, palette, size % 256);
  // The tile palette written into the picture itself: indices are kept where they can be.
  if (picture->indexed) {
    // An arbitrary file rarely carries the tile palette, so a copy is given it to reach the
    // index-keeping rule. Its alpha values stay, which keeps the transparent case in play.
    Picture own = *picture;
    for (size_t i = 0; i < own.palette.size(); ++i) {
      own.palette[i] = Rgba{palette[i].r, palette[i].g, palette[i].b, own.palette[i].a};
    }
    // The pixels must be rebuilt from the new entries, since the import check reads colours and
    // alpha from them.
    for (size_t i = 0; i < own.pixels.size(); ++i) {
      const uint8_t index = own.indices[i];
      own.pixels[i] = index < own.palette.size() ? own.palette[index] : Rgba{};
    }
    CheckImport(own, palette, std::nullopt);
  }
  return 0;
}
