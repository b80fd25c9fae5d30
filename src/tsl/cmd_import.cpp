// tsl import: a small PNG drawn elsewhere as a tile file.
#include "device/image_format.h"
#include "tsl/colour_match.h"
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

// The output is written only after the picture and the palette have been read and matched, so an
// exception from any of those steps leaves it untouched.
int Run(Context& context, const Arguments& args) {
  if (args.operands.size() != 1) throw UsageError("name one PNG file");
  const std::optional<std::string> output = args.Value("output");
  if (!output) throw UsageError("name the tile file to write with -o OUT.tsl");
  // Stays empty when the option is missing, which is different from 0, itself a valid colour
  // index.
  const std::optional<int> transparent = args.OptionalNumber("transparent", 0, 255);
  const std::string& name = args.operands[0];
  // The default palette's name stands in when none is given, so the output check is told of both
  // files this command reads.
  const std::string inputs[] = {name, args.Value("palette").value_or(kDefaultPaletteName)};
  CheckOutput(context.files, *output, ".tsl", OutputName::kEditorRule, inputs);

  const Picture picture = ReadPngFile(context.files, name, device::kMaxTileSide);
  const Palette palette = ReadPalette(context.files, args.Value("palette"));
  const Import imported = ImportPicture(picture, palette, transparent);
  WriteFileBytes(context.files, *output, EncodeTileFile(imported.tile));
  // Approximated colours are worth a note but are no failure: the tile is written already and the
  // exit status stays kExitOk.
  if (imported.approximated > 0) {
    context.err << "tsl: " << name << ": " << imported.approximated << " of "
                << imported.tile.pixels.size() << " pixels took the nearest palette colour\n";
  }
  return kExitOk;
}

}  // namespace

// The 20 x 20 in the help is written by hand, while Run passes device::kMaxTileSide; keep the two
// in step.
Command ImportCommand() {
  return Command{
      "import",
      "IN.png -o OUT.tsl [--palette PAL] [--transparent C]",
      "a PNG of at most 20 x 20 pixels as a tile file",
      "Writes the picture as a tile file, each pixel the nearest palette colour (by distance\n"
      "in red, green and blue; the lower index on a tie). A PNG indexed with the palette's\n"
      "own colours (as tsl png writes them) keeps its colour indices exactly. Pixels that are\n"
      "more than half transparent take colour C, or else 0 (or, in a PNG that keeps its\n"
      "indices, their own index). Pictures wider or taller than 20 pixels are refused.\n"
      "  -o, --output OUT.tsl  the tile file to write\n"
      "  --transparent C       the colour index (0 to 255) for transparent pixels\n" +
          std::string(kPaletteOptionHelp),
      {{"output", "o"}, {"palette", ""}, {"transparent", ""}},
      Run,
  };
}

}  // namespace tesselo::tsl
