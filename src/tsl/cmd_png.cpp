// tsl png: a tile as an indexed-colour PNG in the palette's colours.
#include <vector>

#include "tsl/commands.h"
#include "tsl/errors.h"
#include "tsl/file_access.h"
#include "tsl/outputs.h"
#include "tsl/palette.h"
#include "tsl/png_codec.h"
#include "tsl/tile.h"
#include "tsl/tsl.h"

namespace tesselo::tsl {
namespace {

// The help text below spells out the same limit as "1 to 64", so the two have to change together.
constexpr int kMaxScale = 64;

// Enlarges by repeating pixels: each output pixel is divided back to the tile pixel it came from,
// so indices are copied and never blended. At scale 3, output columns 0 to 2 read tile column 0
// and columns 3 to 5 read column 1.
std::vector<uint8_t> Scaled(const Tile& tile, int scale) {
  const int width = tile.width * scale;
  std::vector<uint8_t> indices(static_cast<size_t>(width) * tile.height * scale);
  for (int y = 0; y < tile.height * scale; ++y) {
    for (int x = 0; x < width; ++x) {
      indices[static_cast<size_t>(y) * width + x] = tile.At(x / scale, y / scale);
    }
  }
  return indices;
}

int Run(Context& context, const Arguments& args) {
  if (args.operands.size() != 1) throw UsageError("name one tile file");
  const std::string& name = args.operands[0];
  const int scale = args.Number("scale", 1, kMaxScale, 1);
  const std::optional<int> transparent = args.OptionalNumber("transparent", 0, 255);
  // Only the ending changes, so pics/house.tsl gives pics/house.png beside the tile.
  const std::string output = args.Value("output").value_or(WithExtension(name, ".png"));
  // The palette counts as an input even when it is the default one, so the PNG cannot replace it.
  const std::string inputs[] = {name, args.Value("palette").value_or(kDefaultPaletteName)};
  CheckOutput(context.files, output, ".png", OutputName::kPlain, inputs);

  const Tile tile = ReadTile(context.files, name);
  const Palette palette = ReadPalette(context.files, args.Value("palette"));
  // The width and height given here must be the ones Scaled used for its buffer, tile side times
  // scale, or rows and indices would no longer match.
  const std::vector<uint8_t> png = EncodeIndexedPng(tile.width * scale, tile.height * scale,
                                                    Scaled(tile, scale), palette, transparent);
  WriteFileBytes(context.files, output, png);
  return kExitOk;
}

}  // namespace

Command PngCommand() {
  return Command{
      "png",
      "FILE.tsl [-o OUT.png] [--palette PAL] [--scale N] [--transparent C]",
      "a tile as an indexed-colour PNG",
      "Writes the tile as an 8-bit indexed PNG whose 256 colours are the palette's, so each\n"
      "pixel keeps its colour index.\n"
      "  -o, --output OUT.png  the PNG to write (default: FILE with the ending .png)\n"
      "  --scale N             each tile pixel as N x N pixels, 1 to 64 (default 1)\n" +
          std::string(kTransparentOptionHelp) + kPaletteOptionHelp,
      {{"output", "o"}, {"palette", ""}, {"scale", ""}, {"transparent", ""}},
      Run,
  };
}

}  // namespace tesselo::tsl
