// tsl palette: the palette for other paint programs.
#include <string>
#include <vector>

#include "platform/path_text.h"
#include "tsl/commands.h"
#include "tsl/errors.h"
#include "tsl/file_access.h"
#include "tsl/outputs.h"
#include "tsl/palette.h"
#include "tsl/palette_formats.h"
#include "tsl/tsl.h"

namespace tesselo::tsl {
namespace {

// An explicit --format wins over the ending of the output file. Without --format, an ending that
// tells no format is refused rather than taken as gpl. With neither option the GIMP format is
// taken, a text format that can go to standard output.
PaletteFormat ChosenFormat(const Arguments& args) {
  if (const std::optional<std::string> named = args.Value("format")) {
    if (const std::optional<PaletteFormat> format = PaletteFormatNamed(*named)) return *format;
    throw UsageError("--format wants gpl, jasc, hex or png, not \"" + *named + "\"");
  }
  const std::optional<std::string> output = args.Value("output");
  if (!output) return PaletteFormat::kGimp;
  if (const std::optional<PaletteFormat> format = PaletteFormatOfFile(*output)) return *format;
  throw UsageError("name a .gpl, .pal (JASC), .hex or .png file, or the format with --format");
}

// The name a GIMP palette shows: the palette file's, without directory and extension.
std::string PaletteTitle(const std::string& file) {
  const std::string leaf(platform::LeafOf(file));
  // Cuts at the first dot, not the last, so "dusk.v2.pal" gives "dusk". In a name without a dot
  // find returns npos, and substr then keeps the whole name.
  return leaf.substr(0, leaf.find('.'));
}

int Run(Context& context, const Arguments& args) {
  if (!args.operands.empty())
    throw UsageError("takes no file names; name the palette with --palette");
  const PaletteFormat format = ChosenFormat(args);
  // Serves the check of the output and the title. ReadPalette below gets the bare option instead,
  // so it can still tell a named palette from the default.
  const std::string input = args.Value("palette").value_or(kDefaultPaletteName);
  const std::optional<std::string> output = args.Value("output");
  if (output) {
    const std::string inputs[] = {input};
    // Comes before the palette is read, so an output name that is refused costs no reading and
    // leaves nothing written.
    CheckOutput(context.files, *output, PaletteExtension(format), OutputName::kPlain, inputs);
  } else if (format == PaletteFormat::kPng) {
    // The other three formats are text and may go to standard output; a PNG is binary and needs a
    // file.
    throw UsageError("name the PNG to write with -o FILE.png");
  }

  const Palette palette = ReadPalette(context.files, args.Value("palette"));
  const std::vector<uint8_t> bytes = EncodePalette(palette, format, PaletteTitle(input));
  if (output) {
    WriteFileBytes(context.files, *output, bytes);
  } else {
    context.out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
  }
  return kExitOk;
}

}  // namespace

// The option names listed here are the keys that Run and ChosenFormat look up in args, so a name
// has to change in both places.
Command PaletteCommand() {
  return Command{
      "palette",
      "[--format gpl|jasc|hex|png] [-o FILE] [--palette PAL]",
      "the palette as a file for other paint programs",
      "Writes the palette's 256 colours, each level scaled from the 6 bits of the palette\n"
      "file to 8 bits as the screen shows it, in one of these formats:\n"
      "  gpl   a GIMP palette, 256 named entries (GIMP, Aseprite, Inkscape, Krita)\n"
      "  jasc  a JASC-PAL file (Paint Shop Pro, LibreSprite), ending .pal\n"
      "  hex   one rrggbb a line, as palette sites share them\n"
      "  png   a 16 x 16 picture, colour i at x = i mod 16, y = i / 16\n"
      "The text formats go to standard output unless -o names a file.\n"
      "  --format F            the format (default: the one FILE's ending tells, else gpl)\n"
      "  -o, --output FILE     the file to write\n" +
          std::string(kPaletteOptionHelp),
      {{"format", ""}, {"output", "o"}, {"palette", ""}},
      Run,
  };
}

}  // namespace tesselo::tsl
