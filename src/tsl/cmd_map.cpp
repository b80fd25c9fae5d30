// tsl map: a level laid out in Tiled as QBasic source that loads and draws it.
#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/path_text.h"
#include "tsl/bas.h"
#include "tsl/basic_source.h"
#include "tsl/basic_text.h"
#include "tsl/commands.h"
#include "tsl/errors.h"
#include "tsl/file_access.h"
#include "tsl/game_file.h"
#include "tsl/level.h"
#include "tsl/level_blocks.h"
#include "tsl/map_text.h"
#include "tsl/marked_part.h"
#include "tsl/outputs.h"
#include "tsl/palette.h"
#include "tsl/tsl.h"

namespace tesselo::tsl {
namespace {

// QuickBASIC 4.5 loads a module of about this much text at most.
constexpr size_t kModuleText = 60000;

// Only a missing file counts as an empty game; other read errors pass on to the caller. The
// markers depend on the level's name, so another level's part in the same file is treated as the
// game's text.
Game ReadGame(platform::FileSystem& files, const std::string& output, const std::string& name) {
  std::string source;
  try {
    const FileBytes file = ReadFileBytes(files, output, kMapReadLimit);
    source.assign(file.bytes.begin(), file.bytes.end());
  } catch (const MissingFile&) {
    return Game{};
  }
  return FindGamePart(std::move(source), output, MapMarkers(name), "the level " + name, "its");
}

// Makes bounds comparable that differ only in spacing and letter case: the reader's "0 TO 9 , 0 TO
// 4" and a line's "0 TO 9, 0 TO 4" both become "0TO9,0TO4".
std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

// Refuses a name the game defines already, but takes the game's own REDIM SHARED lines of the
// level's arrays (those the comment asks for) when they are the ones the level needs.
void CheckNames(const Game& game, const std::string& output, const std::string& name,
                const std::string& text) {
  // Takes the finished text as well as the game, because the array lines to compare with are read
  // back from it; the check and the comment the user sees thus come from one source.
  const BasicDefinitions defined = ReadBasicDefinitions(game.UserText());
  const MapNames n(name);
  // Each array, by its name in capitals: its name and its REDIM SHARED line.
  std::map<std::string, std::pair<std::string, std::string>> wanted;
  for (const std::string& array : {n.map, n.blocks, n.put, n.mask}) {
    // The line is found by this exact spelling, with three blanks after the apostrophe, so it has
    // to stay the same as what MapText writes.
    const std::string marker = "'   REDIM SHARED " + array + "%(";
    const size_t at = text.find(marker);
    // Leaves out the apostrophe and the three blanks, four characters, and stops before the CR,
    // which gives the bare REDIM SHARED line.
    wanted[Upper(array)] = {array, text.substr(at + 4, text.find('\r', at) - at - 4)};
  }
  for (const std::string& made : n.All()) {
    const std::string upper = Upper(made);
    const bool array = wanted.count(upper) != 0;
    // An array of the level may be declared by the game, so it is refused here only if something
    // other than an array declaration defines it. Every other name must be entirely new.
    if ((array ? defined.not_only_arrays : defined.names).count(upper) != 0) {
      throw UsageError(output + " already defines " + made +
                       "; name this level's SUBs and arrays otherwise with --sub");
    }
  }
  for (const ArrayDeclaration& d : defined.arrays) {
    const auto found = wanted.find(d.name);
    if (found == wanted.end()) continue;
    const auto& [array, line] = found->second;
    // The text between the first parenthesis and the last character, which must be the closing
    // one. In REDIM SHARED M%(0 TO 9), 23 characters long with the parenthesis at 15, the length
    // is 23 - 15 - 2 = 6: "0 TO 9".
    const std::string bounds = line.substr(line.find('(') + 1, line.size() - line.find('(') - 2);
    // Each declaration must be SHARED itself; another shared one does not make up for it. Bounds
    // are not compared for COMMON and the other statements that take them from elsewhere.
    if (d.type != "INTEGER" || !d.shared ||
        (WithoutBlanks(d.bounds) != WithoutBlanks(bounds) && !d.bounds_elsewhere)) {
      throw UsageError(output + " line " + std::to_string(d.line) + " declares " + array +
                       " otherwise than the level needs: \"" + d.text + "\", not \"" + line + "\"");
    }
  }
}

// The extension with its dot, or "" for none. Only the last part of the path is searched, so a dot
// in a directory's name does not count.
std::string Extension(const std::string& name) {
  const std::string leaf(platform::LeafOf(name));
  const size_t dot = leaf.find_last_of('.');
  return dot == std::string::npos ? "" : leaf.substr(dot);
}

void CheckBsaveName(const std::string& name) {
  for (const char c : name) {
    // Bytes above 0x7E are refused whether char is signed or not: as negative values they fall
    // below 0x20. A double quote would end the string literal that holds the name.
    if (c < 0x20 || c > 0x7E || c == '"') {
      throw UsageError("--bsave " + name +
                       ": BLOAD in the text names the file, so its name must be printable ASCII "
                       "without a double quote");
    }
  }
}

int Run(Context& context, const Arguments& args) {
  if (args.operands.size() != 1) throw UsageError("name one Tiled map (.tmx, .tmj or .json)");
  const std::string& file = args.operands[0];
  if (!HasExtension(file, ".tmx") && !HasExtension(file, ".tmj") && !HasExtension(file, ".json")) {
    throw UsageError("\"" + file + "\" is no Tiled map: name a .tmx, .tmj or .json file");
  }
  // The name derived from the map's file is tested like a given one.
  const std::string name = args.Value("sub").value_or(DefaultMapName(file));
  if (const std::optional<std::string> problem = MapNameProblem(name)) throw UsageError(*problem);
  const std::optional<std::string> output = args.Value("output");
  const std::optional<std::string> bsave = args.Value("bsave");
  // The files this run reads, palette included, for comparing the outputs with.
  const std::string inputs[] = {file, args.Value("palette").value_or(kDefaultPaletteName)};
  if (output) CheckOutput(context.files, *output, ".bas", OutputName::kEditorRule, inputs);
  if (bsave) {
    CheckBsaveName(*bsave);
    // The image file may have any extension, so its own is passed as the one expected.
    CheckOutput(context.files, *bsave, Extension(*bsave), OutputName::kEditorRule, inputs);
    // Both files are written in the same run, so with one name the second would spoil the first.
    if (output && SameFileName(*output, *bsave)) {
      throw UsageError("--bsave and -o name the same file");
    }
  }
  // Read before the level, because ReadLevel needs the palette for the tileset pictures.
  const Palette palette = ReadPalette(context.files, args.Value("palette"));

  LevelArrays arrays;
  try {
    const Level level = ReadLevel(context.files, file, palette);
    // Written before the arrays are built, so the notes appear even when BuildLevelArrays refuses
    // the level.
    for (const std::string& note : level.notes) context.err << "tsl: " << note << '\n';
    arrays = BuildLevelArrays(level);
  } catch (const LevelRefusal& refusal) {
    // A refused map ends with the usage status, before any file has been written.
    context.err << "tsl: " << refusal.what() << '\n';
    return kExitUsage;
  }
  const std::string text = MapText(arrays, name, bsave);
  const Game game = output ? ReadGame(context.files, *output, name) : Game{};
  if (output) CheckNames(game, *output, name, text);
  // Only a warning: the text is still written. It measures the level's text alone, not the game
  // around it, and 60000 bytes exactly do not set it off.
  if (!bsave && text.size() > kModuleText) {
    context.err << "tsl: " << file << ": the text is " << text.size()
                << " bytes, more than QuickBASIC 4.5 loads in one module; --bsave FILE keeps "
                   "the map in a file of its own\n";
  }
  // Comes after the name checks, so a refused name leaves no image behind, and before the text
  // whose BLOAD names this file.
  if (bsave) WriteFileBytes(context.files, *bsave, MapImageFile(arrays));
  if (!output) {
    context.out << text;
    return kExitOk;
  }
  // The part alone can replace an earlier one between its markers; the whole text is for a game
  // that has none yet.
  WriteGame(context.files, *output, game, MapPart(arrays, name, bsave), text);
  return kExitOk;
}

}  // namespace

// The option names must match those Run asks for. The help writes the limit of 32 out as plain
// text, so a change to what MapNameProblem accepts has to be repeated here. The palette's help is
// shared text, joined on after the last newline.
Command MapCommand() {
  return Command{
      "map",
      "LEVEL.tmx|LEVEL.tmj|LEVEL.json [-o GAME.bas] [--sub NAME] [--bsave FILE] [--palette PAL]",
      "a level laid out in Tiled as QBasic SUBs that load and draw it",
      "Writes QBasic source (QBasic, QuickBASIC 4.5, QB64) for a Tiled map: SUB\n"
      "LoadNAME fills the map array and the tile blocks (each tile, and each flipped\n"
      "form a cell shows, as a block of its own, with a mask for tiles drawn\n"
      "see-through); SUB DrawNAME (Col%, Row%) draws as many whole cells as fit on the\n"
      "320 x 200 screen of SCREEN 13 from that cell on, the first layer solid and each\n"
      "one above it see-through where Tiled shows it so. A comment gives the REDIM\n"
      "SHARED lines and the CALL to add, and how a game reads a cell: NAMEMap%(col,\n"
      "row, layer) is the tile's number as Tiled counts it, 0 for none. It reads\n"
      "orthogonal maps of fixed size, their visible tile layers in every encoding Tiled\n"
      "writes, and their tilesets embedded or in .tsx or .tsj files; each tileset\n"
      "picture is read as tsl import reads pictures. Object and image layers and\n"
      "properties are left out, each with a line on standard error. Other maps, a cell\n"
      "whose tile is in no tileset, a picture that cannot be read and a level too large\n"
      "for QuickBASIC's 64 KB arrays are refused with status 2, and nothing is written.\n"
      "The text goes to standard output or is added to GAME.bas as tsl bas adds its\n"
      "text; run again with the same NAME, it writes its part of GAME.bas again between\n"
      "its marker lines. GAME.bas may have the REDIM SHARED lines the comment gives;\n"
      "another name it defines already is refused.\n"
      "  -o, --output GAME.bas the QBasic file to add the text to\n"
      "  --sub NAME            the level's name in the SUBs and arrays (default: from\n"
      "                        the map's file name; a letter, then letters and digits,\n"
      "                        at most 32)\n"
      "  --bsave FILE          the map array as a memory image that LoadNAME reads\n"
      "                        with BLOAD, for maps too large to keep as text\n" +
          std::string(kPaletteOptionHelp),
      {{"output", "o"}, {"sub", ""}, {"bsave", ""}, {"palette", ""}},
      Run,
  };
}

}  // namespace tesselo::tsl
