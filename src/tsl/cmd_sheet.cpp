// tsl sheet: many tiles on one picture, with their names.
#include <vector>

#include "tsl/commands.h"
#include "tsl/errors.h"
#include "tsl/file_access.h"
#include "tsl/outputs.h"
#include "tsl/palette.h"
#include "tsl/png_codec.h"
#include "tsl/sheet.h"
#include "tsl/tile.h"
#include "tsl/tsl.h"

namespace tesselo::tsl {
namespace {

constexpr int kMaxScale = 64;
constexpr int kMaxColumns = 1000;
constexpr int kDefaultScale = 2;
// Far beyond any sheet worth looking at, and well within memory.
constexpr long kMaxSheetPixels = 1L << 26;

// The first operand is the file to write and the rest are tiles, the reverse of commands that name
// their input first and take the output with -o.
int Run(Context& context, const Arguments& args) {
  if (args.operands.size() < 2) throw UsageError("name the PNG to write and at least one tile");
  const int columns = args.Number("columns", 1, kMaxColumns, kDefaultSheetColumns);
  const int scale = args.Number("scale", 1, kMaxScale, kDefaultScale);
  const std::string& output = args.operands[0];
  // The inputs are the operands after the first, plus the palette, so the sheet cannot replace a
  // file it is made from.
  std::vector<std::string> inputs(args.operands.begin() + 1, args.operands.end());
  inputs.push_back(args.Value("palette").value_or(kDefaultPaletteName));
  CheckOutput(context.files, output, ".png", OutputName::kPlain, inputs);

  // Every tile is read before anything is written, and every bad one is named.
  std::vector<SheetTile> tiles;
  size_t unread = 0;
  for (size_t i = 1; i < args.operands.size(); ++i) {
    const std::string& name = args.operands[i];
    // Catching the failure inside the loop lets the remaining tiles be tried, so one run names
    // every unreadable file. A missing file lands here too, since MissingFile is a Failure.
    try {
      tiles.push_back(SheetTile{SheetLabel(name), ReadTile(context.files, name)});
    } catch (const Failure& failure) {
      context.err << "tsl: " << failure.what() << '\n';
      ++unread;
    }
  }
  // One bad tile is enough to refuse the sheet. The total leaves out operand 0, the output: with
  // four operands and one bad tile the message says 1 of 3.
  if (unread > 0) {
    throw Failure(output, "not written: " + std::to_string(unread) + " of " +
                              std::to_string(args.operands.size() - 1) + " tiles cannot be read");
  }
  // The layout gives the size of the sheet before DrawSheet makes the picture, so an oversized one
  // is refused first. Both calls must get the same tiles, columns and scale.
  const SheetLayout layout = LayOutSheet(tiles, columns, scale);
  // A sheet of exactly 1 << 26 pixels still passes, such as 8192 x 8192.
  if (static_cast<long>(layout.width) * layout.height > kMaxSheetPixels) {
    throw Failure(output, "a sheet of " + std::to_string(layout.width) + " x " +
                              std::to_string(layout.height) +
                              " pixels is too large; take a smaller --scale or --columns");
  }
  const Palette palette = ReadPalette(context.files, args.Value("palette"));
  const RgbImage sheet = DrawSheet(tiles, palette, columns, scale);
  WriteFileBytes(context.files, output, EncodeRgbPng(sheet.width, sheet.height, sheet.rgb));
  return kExitOk;
}

}  // namespace

Command SheetCommand() {
  return Command{
      "sheet",
      "OUT.png FILE.tsl... [--columns N] [--scale N] [--palette PAL]",
      "a contact sheet of tiles with their names",
      "Writes one PNG with the tiles in a grid on a grey ground, left to right and then down,\n"
      "each in a frame with its file name under it.\n"
      "  --columns N           tiles in a row, 1 to 1000 (default 8, or fewer when there are "
      "fewer)\n"
      "  --scale N             each tile pixel as N x N pixels, 1 to 64 (default 2)\n" +
          std::string(kPaletteOptionHelp),
      {{"columns", ""}, {"scale", ""}, {"palette", ""}},
      Run,
  };
}

}  // namespace tesselo::tsl
