// tsl slice: a sprite sheet drawn elsewhere cut into tile files.
#include <charconv>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "device/image_format.h"
#include "platform/path_text.h"
#include "tsl/colour_match.h"
#include "tsl/commands.h"
#include "tsl/errors.h"
#include "tsl/file_access.h"
#include "tsl/outputs.h"
#include "tsl/palette.h"
#include "tsl/png_codec.h"
#include "tsl/slice.h"
#include "tsl/tile.h"
#include "tsl/tsl.h"

namespace tesselo::tsl {
namespace {

// Far beyond any sprite sheet, and well within memory.
constexpr int kMaxSheetSide = 2048;

// The default of 0 x 0 stands for no usable size; ParseSize refuses it by its range check.
struct TileSize {
  int w = 0, h = 0;
};

// Returns 0 for whatever is not a whole decimal number, which works as an error mark because a
// side of 0 is out of range anyway. "16" gives 16, while "", "16px" and a number too large for int
// give 0. A "-3" comes back as -3 and is left to the caller's range check.
int SideOf(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

TileSize ParseSize(const std::optional<std::string>& text) {
  if (!text) throw UsageError("name the tile size with --size WxH, such as --size 16x16");
  // Splits at the first x of either case, so "16X8" gives 16 and 8. In "16x16x2" the second part
  // is "16x2", which SideOf turns into 0, and the size is refused. With nothing after the x,
  // substr yields an empty view, again 0.
  const size_t x = text->find_first_of("xX");
  const TileSize size = x == std::string::npos
                            ? TileSize{}
                            : TileSize{SideOf(std::string_view(*text).substr(0, x)),
                                       SideOf(std::string_view(*text).substr(x + 1))};
  if (size.w < 1 || size.w > device::kMaxTileSide || size.h < 1 || size.h > device::kMaxTileSide) {
    throw UsageError("--size wants W x H pixels, each 1 to 20, such as 16x16, not \"" + *text +
                     "\"");
  }
  return size;
}

// Takes the singular for 1 alone, so 0 gives "0 tiles"; what must be a word whose plural just adds
// an s.
std::string Plural(int n, const char* what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

std::string Thousands(int n) {
  const std::string digits = std::to_string(n);
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: 10609 has three left
    // at i = 2 and becomes "10,609". The test i > 0 keeps 123456 from starting with a comma.
    // Expects n of 0 or more, as a minus sign would be counted as a digit.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

// What the command line asks for.
struct Request {
  TileSize size;
  // No value differs from 0: ImportPicture then gives a see-through pixel index 0, or its own
  // index in a picture that uses the tile palette.
  std::optional<int> transparent;
  std::optional<std::string> prefix;  // -o
  bool partial = false;
  bool skip_empty = false;
  bool force = false;
  // Used to keep the tiles from being written over the palette file; the palette itself is read
  // from the option in Slice.
  std::string palette_name;
};

// Looks at the command line alone, so mistakes in it are reported before the picture is opened.
Request ParseRequest(const Arguments& args) {
  Request request;
  request.size = ParseSize(args.Value("size"));
  request.transparent = args.OptionalNumber("transparent", 0, 255);
  request.prefix = args.Value("output");
  if (request.prefix && HasExtension(*request.prefix, ".tsl")) {
    throw UsageError("-o names the start of the tile names, without .tsl");
  }
  request.partial = args.Flag("partial");
  request.skip_empty = args.Flag("skip-empty");
  request.force = args.Flag("force");
  request.palette_name = args.Value("palette").value_or(kDefaultPaletteName);
  return request;
}

// The cells of the picture, refused when they are no whole number of tiles (without
// --partial), none, or too many.
CellGrid GridOfSheet(const Picture& picture, const std::string& name, const Request& request) {
  const TileSize size = request.size;
  // The divisions need sides of at least 1, which ParseSize has made sure of. A sheet 40 pixels
  // wide with 16-pixel tiles leaves 8 over and is refused here unless --partial is given.
  if (!request.partial && (picture.width % size.w != 0 || picture.height % size.h != 0)) {
    throw Failure(name, std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                            " pixels is no whole number of " + std::to_string(size.w) + " x " +
                            std::to_string(size.h) +
                            " tiles; --partial keeps the smaller tiles at the edges");
  }
  const CellGrid grid = GridOf(picture.width, picture.height, size.w, size.h, request.partial);
  if (grid.count() == 0) {
    throw Failure(name, "smaller than one tile; --partial keeps it as a smaller tile");
  }
  if (grid.count() > kMaxSliceTiles) {
    // Advice to take larger tiles would be no help when both sides are at the limit, so the
    // message then suggests smaller pictures.
    const bool largest = size.w == device::kMaxTileSide && size.h == device::kMaxTileSide;
    throw Failure(name, "would give " + Thousands(grid.count()) + " tiles, more than " +
                            Thousands(kMaxSliceTiles) +
                            (largest ? "; cut the picture into smaller pictures first"
                                     : "; take larger tiles with --size (at most 20x20)"));
  }
  return grid;
}

// How the tile files are named: the directory, the start of each name and its number's digits.
struct Naming {
  // ListOutputs joins this to the file name with nothing between, so a directory has to bring its
  // own separator.
  std::string dir;
  std::string stem;
  int digits = 0;
};

Naming NameTiles(const std::string& name, const Request& request, const CellGrid& grid) {
  Naming naming;
  // Counts all cells of the grid, including those --skip-empty may drop later, so the width of the
  // numbers doesn't depend on what the picture shows.
  naming.digits = NumberDigits(grid.count());
  const std::string prefix = request.prefix.value_or("");
  naming.dir = std::string(platform::DirectoryOf(prefix));
  naming.stem = std::string(platform::LeafOf(prefix));
  if (!request.prefix) {
    // A default name is made to fit the number of tiles, whereas a prefix given with -o is refused
    // when too long and not shortened. For 120 tiles the numbers take 3 of the 8 characters, so a
    // prefix may have 5.
    naming.stem = DefaultSlicePrefix(name, grid.count());
  } else if (static_cast<int>(CharacterCount(naming.stem)) + naming.digits > kTileNameChars) {
    throw UsageError("the prefix \"" + naming.stem + "\" leaves no room for the " +
                     Plural(naming.digits, "digit") + " of " + Plural(grid.count(), "tile") +
                     " in an 8-character name; take at most " +
                     Plural(kTileNameChars - naming.digits, "character"));
  }
  return naming;
}

// The tile files to write, with the names they have on disk.
struct Outputs {
  // Kept after the names are looked up because WriteOutputs hands the same listing to
  // ReplaceFiles.
  platform::DirectoryListing listing;
  std::vector<platform::FileToWrite> files;
  // Runs parallel to files: existing[i] tells whether files[i] was in the listing. Both must grow
  // together.
  std::vector<bool> existing;
};

// Every tile file to write, each name checked, by one reading of the directory, before the
// first file is written.
Outputs ListOutputs(Context& context, const std::string& name, const Request& request,
                    const Picture& picture, const Import& whole, const CellGrid& grid,
                    const Naming& naming) {
  Outputs outputs;
  if (platform::FileError e = context.files.ListDirectory(naming.dir, outputs.listing);
      e != platform::FileError::kOk) {
    throw Failure(naming.dir.empty() ? "." : naming.dir,
                  "cannot read the directory: " + FileErrorText(e));
  }
  const std::string input_names[] = {name, request.palette_name};
  const Inputs inputs(context.files, input_names);
  const TileSize size = request.size;
  for (int i = 0; i < grid.count(); ++i) {
    // A skipped cell still uses up its number, since names come from the cell index i and not from
    // the count of files. If the second of three tiles is empty, the files are numbered 1 and 3.
    if (request.skip_empty &&
        CellIsEmpty(picture, whole.tile, grid, size.w, size.h, i, request.transparent)) {
      continue;
    }
    const std::string leaf = SliceName(naming.stem, i, naming.digits) + ".tsl";
    CheckOutputName(naming.dir + leaf, ".tsl", OutputName::kEditorRule);
    // An existing file is written under the name it has, and that is the name printed.
    const std::optional<std::string> on_disk = outputs.listing.Find(leaf);
    const std::string file = naming.dir + on_disk.value_or(leaf);
    // Checked with the name found on disk, as that is the file that would be replaced; the inputs
    // are the picture and the palette.
    inputs.CheckNotAnInput(file, on_disk.has_value());
    // Each tile is cut and encoded here, so the contents of all files are in memory before the
    // first one is written.
    outputs.files.push_back(
        platform::FileToWrite{file, EncodeTileFile(CutCell(whole.tile, grid, size.w, size.h, i))});
    outputs.existing.push_back(on_disk.has_value());
  }
  return outputs;
}

// Without --force, nothing is written when any of the files is already there.
void RefuseExisting(Context& context, const std::string& name, const Outputs& outputs) {
  int existing = 0;
  for (size_t i = 0; i < outputs.files.size(); ++i) {
    if (!outputs.existing[i]) continue;
    // Goes on through the whole list, so the user sees every file in the way at once; the Failure
    // after the loop then gives the number.
    context.err << "tsl: " << outputs.files[i].name << ": already there\n";
    ++existing;
  }
  if (existing > 0) {
    throw Failure(name, "nothing written: " + Plural(existing, "tile file") +
                            " already there; --force replaces them");
  }
}

// Writes every file, or none, and prints their names.
void WriteOutputs(Context& context, const Outputs& outputs) {
  // Filled in by ReplaceFiles and used as an index into files when it reports an error, to name
  // the file at fault.
  size_t failed = 0;
  const platform::FileError error =
      context.files.ReplaceFiles(outputs.listing, outputs.files, failed);
  if (error != platform::FileError::kOk) {
    throw Failure(outputs.files[failed].name, "cannot write: " + FileErrorText(error));
  }
  // Reached after all files are written, so standard output lists no name when the command fails.
  for (const platform::FileToWrite& file : outputs.files) context.out << file.name << '\n';
}

// The steps depend on each other: the grid needs the size of the picture, the names need the
// number of tiles, and the list of outputs needs both. Everything that can refuse the job on
// account of names or existing files runs before WriteOutputs.
int Slice(Context& context, const Arguments& args, const std::string& name) {
  const Request request = ParseRequest(args);
  const Picture picture = ReadPngFile(context.files, name, kMaxSheetSide);
  const CellGrid grid = GridOfSheet(picture, name, request);
  const Naming naming = NameTiles(name, request, grid);
  const Palette palette = ReadPalette(context.files, args.Value("palette"));
  // The whole sheet is matched to the palette once, as one large Tile that may be far bigger than
  // a tile file allows; CutCell then takes the pieces from it.
  const Import whole = ImportPicture(picture, palette, request.transparent);
  const Outputs outputs = ListOutputs(context, name, request, picture, whole, grid, naming);
  if (!request.force) RefuseExisting(context, name, outputs);
  WriteOutputs(context, outputs);
  // The count covers the whole picture, including cells left out by --skip-empty. It is a notice
  // on the error stream, and the command still succeeds.
  if (whole.approximated > 0) {
    context.err << "tsl: " << name << ": " << whole.approximated << " of "
                << whole.tile.pixels.size() << " pixels took the nearest palette colour\n";
  }
  return kExitOk;
}

int Run(Context& context, const Arguments& args) {
  if (args.operands.size() != 1) throw UsageError("name one PNG file");
  const std::string& name = args.operands[0];
  // Wraps the whole job because the picture, its imported copy and the encoded tiles are all held
  // in memory at once.
  try {
    return Slice(context, args, name);
  } catch (const std::bad_alloc&) {
    throw Failure(name, "not enough memory to slice it");
  }
}

}  // namespace

// ParseRequest looks options up by these names. The entries with a third value of true are the
// ones it reads with Flag; the others take a value.
Command SliceCommand() {
  return Command{
      "slice",
      "SHEET.png --size WxH [-o PREFIX] [--skip-empty] [--partial] [--force] [--palette PAL]\n"
      "          [--transparent C]",
      "a picture cut into tiles of W x H pixels, one tile file each",
      "Cuts the picture into tiles of W x H pixels (1 to 20 each), row by row from the top\n"
      "left, and writes each as a tile file named PREFIX and its number, counted from 1 with\n"
      "as many digits as the last one needs, so every name fits the editor's 8 characters:\n"
      "the prefix may have 8 characters less the digits (up to 9 tiles 7, up to 99 6, up to\n"
      "999 5, up to 9,999 4, up to 99,999 3). At most 99,999 tiles: a 2048 x 2048 picture at\n"
      "20 x 20 with --partial gives 10,609. Prints the name of each file written (an existing\n"
      "file keeps the spelling it has). Colours are taken as tsl import takes them.\n"
      "Nothing is written when any of the files is already there, unless --force is given;\n"
      "when any file cannot be written, none is, and the message names that file.\n"
      "  --size WxH            the tile size, such as 16x16\n"
      "  -o, --output PREFIX   the start of every name (default: from the picture's name,\n"
      "                        shortened to fit, and a _ after it where the names would be\n"
      "                        devices: com.png gives com_1.tsl, not COM1)\n"
      "  --skip-empty          no file for a tile whose pixels are all see-through (or all\n"
      "                        colour C with --transparent C); its number is left out\n"
      "  --partial             a picture whose sides are no multiple of the tile size gives\n"
      "                        smaller tiles at its right and bottom edges (else it is refused)\n"
      "  --force               replaces tile files that are already there\n"
      "  --transparent C       the colour index (0 to 255) for see-through pixels\n" +
          std::string(kPaletteOptionHelp),
      {{"size", ""},
       {"output", "o"},
       {"skip-empty", "", true},
       {"partial", "", true},
       {"force", "", true},
       {"palette", ""},
       {"transparent", ""}},
      Run,
  };
}

}  // namespace tesselo::tsl
