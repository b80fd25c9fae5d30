// tsl tileset: tiles as a Tiled tileset, so levels can be laid out of them in Tiled.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/path_text.h"
#include "tsl/bas.h"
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

// Run uses this both for the width of the picture and for placing each tile, and the two must
// agree.
constexpr size_t kMaxColumns = 16;

// Makes text fit for an attribute in double quotes, which is why an apostrophe may stay as it is.
std::string XmlText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Control characters, tab and newline among them, become "?", as XML 1.0 forbids most of
        // them. The cast matters where char is signed: bytes of UTF-8 letters would be negative
        // there, fall below 0x20 and be lost.
        out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    }
  }
  return out;
}

std::string Size(const Tile& tile) {
  return std::to_string(tile.width) + " x " + std::to_string(tile.height);
}

// Expects columns, width and height to be those of the picture Run has drawn, since they are
// written down unchecked.
std::string TilesetXml(const std::string& name, const std::string& picture,
                       const std::vector<std::string>& files, const Tile& first, int columns,
                       int width, int height) {
  const std::string n = std::to_string(files.size());
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  xml += "<tileset version=\"1.8\" name=\"" + XmlText(name) + "\" tilewidth=\"" +
         std::to_string(first.width) + "\" tileheight=\"" + std::to_string(first.height) +
         "\" tilecount=\"" + n + "\" columns=\"" + std::to_string(columns) + "\">\n";
  xml += " <image source=\"" + XmlText(picture) + "\" width=\"" + std::to_string(width) +
         "\" height=\"" + std::to_string(height) + "\"/>\n";
  // Ids count from 0 in the order of the files, which is the order of the cells in the picture,
  // row by row. With 16 columns, id 17 is the second cell of the second row.
  for (size_t k = 0; k < files.size(); ++k) {
    xml += " <tile id=\"" + std::to_string(k) + "\">\n  <properties>\n";
    xml += "   <property name=\"file\" value=\"" + XmlText(files[k]) + "\"/>\n";
    xml += "  </properties>\n </tile>\n";
  }
  xml += "</tileset>\n";
  return xml;
}

int Run(Context& context, const Arguments& args) {
  if (args.operands.empty()) throw UsageError("name at least one tile file");
  const std::optional<std::string> output = args.Value("output");
  if (!output) throw UsageError("name the tileset to write with -o NAME.tsx");
  // Without the option colour 0 is see-through, so the picture has a transparent index in either
  // case.
  const int transparent = args.OptionalNumber("transparent", 0, 255).value_or(0);
  const std::string picture = WithExtension(*output, ".png");
  // The tiles and the palette count as inputs for both outputs. Both names are checked before
  // anything is read or written, including the picture's, which the user didn't type.
  std::vector<std::string> inputs = args.operands;
  inputs.push_back(args.Value("palette").value_or(kDefaultPaletteName));
  CheckOutput(context.files, *output, ".tsx", OutputName::kPlain, inputs);
  CheckOutput(context.files, picture, ".png", OutputName::kPlain, inputs);

  std::vector<Tile> tiles;
  size_t unread = 0;
  for (const std::string& name : args.operands) {
    try {
      tiles.push_back(ReadTile(context.files, name));
    } catch (const Failure& failure) {
      // An unreadable tile doesn't end the loop, so one run names all of them.
      context.err << "tsl: " << failure.what() << '\n';
      ++unread;
    }
  }
  // Past this point no tile was left out, so tiles[k] belongs to args.operands[k]; the messages
  // and the XML below rely on that. There is also at least one tile, as an empty command line was
  // refused at the start.
  if (unread > 0) {
    throw Failure(*output, "not written: " + std::to_string(unread) + " of " +
                               std::to_string(args.operands.size()) + " tiles cannot be read");
  }
  for (size_t k = 1; k < tiles.size(); ++k) {
    if (tiles[k].width != tiles[0].width || tiles[k].height != tiles[0].height) {
      context.err << "tsl: " << args.operands[k] << ": " << Size(tiles[k])
                  << " pixels, but the first tile, " << args.operands[0] << ", is "
                  << Size(tiles[0]) << ": the tiles of a tileset are all of one size\n";
      // Returned rather than thrown, as the message is already printed. It stops at the first tile
      // that differs.
      return kExitUsage;
    }
  }
  const Palette palette = ReadPalette(context.files, args.Value("palette"));
  const int columns = static_cast<int>(std::min(kMaxColumns, tiles.size()));
  // Rounds up: 20 tiles give (20 + 15) / 16 = 2 rows of 16 columns, while 5 tiles give one row of
  // 5 columns.
  const int rows = static_cast<int>((tiles.size() + kMaxColumns - 1) / kMaxColumns);
  const int tw = tiles[0].width, th = tiles[0].height;
  const int width = columns * tw, height = rows * th;
  // Starts out filled with the see-through colour, which is what the unused cells of the last row
  // keep; with 20 tiles those are the last 12.
  std::vector<uint8_t> indices(static_cast<size_t>(width) * static_cast<size_t>(height),
                               static_cast<uint8_t>(transparent));
  for (size_t k = 0; k < tiles.size(); ++k) {
    // For tiles of 16 x 16, tile 18 lands in column 2 of row 1, at x0 = 32 and y0 = 16. With fewer
    // than 16 tiles k stays below the number of columns, so the same formula holds.
    const int x0 = static_cast<int>(k % kMaxColumns) * tw;
    const int y0 = static_cast<int>(k / kMaxColumns) * th;
    for (int y = 0; y < th; ++y) {
      for (int x = 0; x < tw; ++x) {
        indices[static_cast<size_t>(y0 + y) * static_cast<size_t>(width) +
                static_cast<size_t>(x0 + x)] = tiles[k].At(x, y);
      }
    }
  }
  // Written before the tileset, so a failure here leaves no new tileset naming a picture that
  // isn't there.
  WriteFileBytes(context.files, picture,
                 EncodeIndexedPng(width, height, indices, palette, transparent));
  // The picture is named without its directory because it lies beside the tileset.
  const std::string xml = TilesetXml(NameStem(*output), std::string(platform::LeafOf(picture)),
                                     args.operands, tiles[0], columns, width, height);
  WriteFileBytes(context.files, *output,
                 std::span(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()));
  return kExitOk;
}

}  // namespace

Command TilesetCommand() {
  return Command{
      "tileset",
      "FILE.tsl... -o NAME.tsx [--transparent C] [--palette PAL]",
      "tiles as a Tiled tileset, to lay out levels with",
      "Writes a Tiled tileset NAME.tsx and its picture NAME.png beside it: an 8-bit\n"
      "indexed PNG in the palette's colours, one tile a cell, 16 to a row, tile k of\n"
      "the tileset the k-th file named. Each tile keeps its file's name as its property\n"
      "\"file\". The tiles must all be of one size (a map is one grid): another size is\n"
      "refused with status 2. Colour C is see-through in the picture, as upper layers\n"
      "of a level are drawn.\n"
      "  -o, --output NAME.tsx the tileset to write (NAME.png is written beside it)\n"
      "  --transparent C       the see-through colour index, 0 to 255 (default 0)\n" +
          std::string(kPaletteOptionHelp),
      {{"output", "o"}, {"transparent", ""}, {"palette", ""}},
      Run,
  };
}

}  // namespace tesselo::tsl
