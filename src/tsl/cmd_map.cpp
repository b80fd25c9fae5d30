// tsl map: a level laid out in Tiled as QBasic source that loads and draws it.
#include <optional>
#include <set>
#include <span>
#include <string>

#include "device/fatal_error.h"
#include "device/seqfile.h"
#include "tsl/bas.h"
#include "tsl/commands.h"
#include "tsl/errors.h"
#include "tsl/file_access.h"
#include "tsl/level.h"
#include "tsl/level_blocks.h"
#include "tsl/map_text.h"
#include "tsl/outputs.h"
#include "tsl/palette.h"
#include "tsl/tsl.h"

namespace tesselo::tsl {
namespace {

// QuickBASIC 4.5 loads a module of about this much text at most.
constexpr size_t kModuleText = 60000;

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The names the program defines already, or none when it is not there yet.
std::set<std::string> NamesOfProgram(platform::FileSystem& files, const std::string& name) {
  try {
    const FileBytes file = ReadFileBytes(files, name, kMapReadLimit);
    return DefinedBasicNames(std::string(file.bytes.begin(), file.bytes.end()));
  } catch (const MissingFile&) {
    return {};
  }
}

std::string Extension(const std::string& name) {
  const std::string leaf = name.substr(name.find_last_of('/') + 1);
  const size_t dot = leaf.find_last_of('.');
  return dot == std::string::npos ? "" : leaf.substr(dot);
}

void CheckBsaveName(const std::string& name) {
  for (const char c : name) {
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
  const std::string name = args.Value("sub").value_or(DefaultMapName(file));
  if (const std::optional<std::string> problem = MapNameProblem(name)) throw UsageError(*problem);
  const std::optional<std::string> output = args.Value("output");
  const std::optional<std::string> bsave = args.Value("bsave");
  const std::string inputs[] = {file, args.Value("palette").value_or(kDefaultPaletteName)};
  if (output) CheckOutput(context.files, *output, ".bas", OutputName::kEditorRule, inputs);
  if (bsave) {
    CheckBsaveName(*bsave);
    CheckOutput(context.files, *bsave, Extension(*bsave), OutputName::kEditorRule, inputs);
    if (output && SameFileName(*output, *bsave)) {
      throw UsageError("--bsave and -o name the same file");
    }
  }
  const Palette palette = ReadPalette(context.files, args.Value("palette"));

  LevelArrays arrays;
  try {
    const Level level = ReadLevel(context.files, file, palette);
    for (const std::string& note : level.notes) context.err << "tsl: " << note << '\n';
    arrays = BuildLevelArrays(level);
  } catch (const LevelRefusal& refusal) {
    context.err << "tsl: " << refusal.what() << '\n';
    return kExitUsage;
  }
  if (output) {
    const std::set<std::string> defined = NamesOfProgram(context.files, *output);
    for (const std::string& made : MapNames(name).All()) {
      if (defined.count(Upper(made)) != 0) {
        throw UsageError(*output + " already defines " + made +
                         "; name this level's SUBs and arrays otherwise with --sub");
      }
    }
  }
  const std::string text = MapText(arrays, name, bsave);
  if (!bsave && text.size() > kModuleText) {
    context.err << "tsl: " << file << ": the text is " << text.size()
                << " bytes, more than QuickBASIC 4.5 loads in one module; --bsave FILE keeps "
                   "the map in a file of its own\n";
  }
  if (bsave) WriteFileBytes(context.files, *bsave, MapImageFile(arrays));
  if (!output) {
    context.out << text;
    return kExitOk;
  }
  try {
    device::AppendToFile(context.files, *output,
                         std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  } catch (const device::FatalError& error) {
    throw Failure(*output, std::string("cannot write: ") + device::ErrorMessage(error.number()));
  }
  return kExitOk;
}

}  // namespace

Command MapCommand() {
  return Command{
      "map",
      "LEVEL.tmx|LEVEL.tmj|LEVEL.json [-o GAME.bas] [--sub NAME] [--bsave FILE] [--palette PAL]",
      "a level laid out in Tiled as QBasic SUBs that load and draw it",
      "Writes QBasic source (QBasic, QuickBASIC 4.5, QB64) for a Tiled map: SUB LoadNAME fills\n"
      "the map array and the tile blocks (each tile, and each flipped form a cell shows, as a\n"
      "block of its own, with a mask for tiles drawn see-through); SUB DrawNAME (Col%, Row%)\n"
      "draws as many whole cells as fit on the 320 x 200 screen of SCREEN 13 from that cell\n"
      "on, the first layer solid and each one above it see-through where Tiled shows it so.\n"
      "A comment gives the DIM SHARED lines and the CALL to add, and how a game reads a cell:\n"
      "NAMEMap%(col, row, layer) is the tile's number as Tiled counts it, 0 for none.\n"
      "It reads orthogonal maps of fixed size, their visible tile layers in every encoding\n"
      "Tiled writes, and their tilesets embedded or in .tsx or .tsj files; each tileset\n"
      "picture is read as tsl import reads pictures. Object and image layers and properties\n"
      "are left out, each with a line on standard error. Other maps, a cell whose tile is in\n"
      "no tileset, a picture that cannot be read and a level too large for QuickBASIC's 64 KB\n"
      "arrays are refused with status 2, and nothing is written. The text goes to standard\n"
      "output or is added to GAME.bas as tsl bas adds its text.\n"
      "  -o, --output GAME.bas the QBasic file to add the text to\n"
      "  --sub NAME            the level's name in the SUBs and arrays (default: from the map's\n"
      "                        file name; a letter, then letters and digits, at most 32)\n"
      "  --bsave FILE          the map array as a memory image that LoadNAME reads with BLOAD,\n"
      "                        for maps too large to keep as text\n" +
          std::string(kPaletteOptionHelp),
      {{"output", "o"}, {"sub", ""}, {"bsave", ""}, {"palette", ""}},
      Run,
  };
}

}  // namespace tesselo::tsl
