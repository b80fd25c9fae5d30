// tsl bas: tiles as QBasic source, so a game keeps its pictures inside its .bas file.
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tsl/bas.h"
#include "tsl/basic_source.h"
#include "tsl/basic_text.h"
#include "tsl/commands.h"
#include "tsl/errors.h"
#include "tsl/file_access.h"
#include "tsl/game_file.h"
#include "tsl/outputs.h"
#include "tsl/tile.h"
#include "tsl/tsl.h"

namespace tesselo::tsl {
namespace {

// The QBasic file the text is added to, as it is now; empty when it is not there yet.
std::string ExistingSource(platform::FileSystem& files, const std::string& name) {
  std::unique_ptr<platform::FileHandle> file;
  const platform::FileError opened = files.OpenExisting(name, file);
  // A missing file is no error here, since the command creates it.
  if (opened == platform::FileError::kNotFound) return "";
  // Any other error must stop the command: taking an unreadable file for an empty one would hide
  // the names it defines from the checks.
  if (opened != platform::FileError::kOk) {
    throw Failure(name, "cannot read: " + FileErrorText(opened));
  }
  std::string text;
  std::vector<uint8_t> chunk(64 << 10);
  for (;;) {
    size_t got = 0;
    if (platform::FileError e = file->Read(chunk, got); e != platform::FileError::kOk) {
      throw Failure(name, "cannot read: " + FileErrorText(e));
    }
    text.append(chunk.begin(), chunk.begin() + static_cast<long>(got));
    // A chunk that is not full marks the end of the file. A file of exactly 65536 bytes fills the
    // first chunk and ends with a second read of 0 bytes.
    if (got < chunk.size()) return text;
  }
}

// The markers carry the SUB's name, so only the part written for this --sub is looked for; sets of
// tiles under other names count as the game's own text.
Game ReadGame(platform::FileSystem& files, const std::string& name, const std::string& sub_name) {
  return FindGamePart(ExistingSource(files, name), name, BasMarkers(sub_name),
                      "the tiles of " + sub_name, "their");
}

// The game's own declarations of a tile's array must be the one the comment asks for, so that
// QBasic neither stops ("Cannot redefine a static array") nor fills an array of another size.
void CheckDeclarations(const BasicDefinitions& defined, const std::string& array, size_t words,
                       const std::string& tile_file, const std::string& output,
                       const std::string& sub_name) {
  const std::string wanted = ArrayDimLine(array, words);
  // A tile of 20 x 20 pixels has 400 bytes, so 200 words and the two for width and height: words
  // is 202 and the bounds are "0 TO 201". DIM with just 201 reads the same under OPTION BASE 0,
  // but as "1 TO 201" under OPTION BASE 1, and is refused.
  const std::string bounds = "0 TO " + std::to_string(words - 1);
  // Points into defined.arrays, which stays unchanged during this call.
  const ArrayDeclaration* unshared = nullptr;
  bool shared = false;
  for (const ArrayDeclaration& d : defined.arrays) {
    if (d.name != Upper(array)) continue;
    // COMMON SHARED TileHouse%() has no bounds to compare, so empty ones pass there; bounds that
    // are written must still match.
    const bool bounds_ok = d.bounds == bounds || (d.bounds_elsewhere && d.bounds.empty());
    if (d.type != "INTEGER" || !bounds_ok) {
      throw UsageError(output + " line " + std::to_string(d.line) + " declares " + array +
                       " otherwise than " + tile_file + " needs: \"" + d.text + "\", not \"" +
                       wanted + "\"");
    }
    // One shared declaration is enough for the array, wherever it stands, so an unshared one can
    // be judged only after the loop. The first unshared one is kept for the message.
    shared = shared || d.shared;
    if (!d.shared && unshared == nullptr) unshared = &d;
  }
  // An array with no declaration at all passes too; the game then still needs the DIM line from
  // the comment.
  if (unshared != nullptr && !shared) {
    throw UsageError(output + " line " + std::to_string(unshared->line) + " declares " + array +
                     " without SHARED, so " + sub_name + " cannot fill it: \"" + unshared->text +
                     "\"; make it \"" + wanted + "\"");
  }
}

// Refuses every name the text would define that the program has already, or that meets
// another of its own: QBasic would stop at it ("Duplicate definition", "Name already in use").
// The game's declarations of the arrays are taken where they are the ones the comment asks for;
// what the part of these tiles defines is theirs, and written again.
void CheckNames(const std::string& sub_name, const std::vector<BasTile>& tiles,
                const std::optional<std::string>& output, const Game& game) {
  // ArrayNames gives one name per file in the same order, so arrays[i] belongs to tiles[i]
  // throughout.
  std::vector<std::string> tile_files;
  for (const BasTile& t : tiles) tile_files.push_back(t.file);
  const std::vector<std::string> arrays = ArrayNames(tile_files);
  const SubLocals locals = LocalsOf(sub_name);
  for (size_t i = 0; i < arrays.size(); ++i) {
    // This clash lies within the new text itself, so it is tested even when the text goes to
    // standard output. Both sides are in capitals because QBasic ignores letter case.
    if (Upper(arrays[i]) == Upper(sub_name)) {
      throw UsageError("--sub " + sub_name + " is the name of the array for " + tiles[i].file +
                       "; take another");
    }
  }
  if (!output) return;
  const BasicDefinitions defined = ReadBasicDefinitions(game.UserText());
  // The SUB and its three variables must be new to the program in every way, so they are compared
  // with all names, arrays included.
  for (const std::string& name : {sub_name, locals.hex, locals.pair, locals.word}) {
    if (defined.names.count(Upper(name)) != 0) {
      throw UsageError(*output + " already defines " + name +
                       "; name the SUB of these tiles otherwise with --sub");
    }
  }
  for (size_t i = 0; i < arrays.size(); ++i) {
    // A name known only from array declarations passes here and is left to CheckDeclarations,
    // which compares type, bounds and SHARED.
    if (defined.not_only_arrays.count(Upper(arrays[i])) != 0) {
      throw UsageError(*output + " already defines " + arrays[i] + ", the array for " +
                       tiles[i].file +
                       ": that tile is in the program already, or copy it under another name "
                       "(and take another --sub for the new set)");
    }
    CheckDeclarations(defined, arrays[i], BlockWords(tiles[i].tile).size(), tiles[i].file, *output,
                      sub_name);
  }
}

// Does all its checks before it writes anything, so a refused name or an unreadable tile leaves
// the output file as it was.
int Run(Context& context, const Arguments& args) {
  if (args.operands.empty()) throw UsageError("name at least one tile file");
  const std::string sub_name = args.Value("sub").value_or(kDefaultSubName);
  // The default name and a given one take the same test, before any marker or variable name is
  // built from it.
  if (const std::optional<std::string> problem = SubNameProblem(sub_name)) {
    throw UsageError(*problem);
  }
  const std::optional<std::string> output = args.Value("output");
  if (output) {
    CheckOutput(context.files, *output, ".bas", OutputName::kEditorRule, args.operands);
  }

  std::vector<BasTile> tiles;
  size_t unread = 0;
  for (const std::string& name : args.operands) {
    // A Failure is reported and counted and the loop goes on, so one run names each tile that
    // cannot be read. Other exceptions end the command at once.
    try {
      tiles.push_back(BasTile{name, ReadTile(context.files, name)});
    } catch (const Failure& failure) {
      context.err << "tsl: " << failure.what() << '\n';
      ++unread;
    }
  }
  // One unreadable tile is enough to stop: a SUB made from the rest would leave that tile's array
  // out.
  if (unread > 0) {
    throw Failure(output.value_or("standard output"),
                  "not written: " + std::to_string(unread) + " of " +
                      std::to_string(args.operands.size()) + " tiles cannot be read");
  }
  // Without an output file the Game is empty, and CheckNames returns before it looks at it.
  const Game game = output ? ReadGame(context.files, *output, sub_name) : Game{};
  CheckNames(sub_name, tiles, output, game);
  if (!output) {
    context.out << BasText(tiles, sub_name);
    return kExitOk;
  }
  // Both forms are handed over: the part from marker to marker, which can take the place of an
  // earlier one, and the full text with its empty line and END SUB for adding at the end. END SUB
  // lies outside the markers, so a rewritten part must not bring another.
  WriteGame(context.files, *output, game, BasPart(tiles, sub_name), BasText(tiles, sub_name));
  return kExitOk;
}

}  // namespace

// Run asks for the options by the long names listed here, so both must change together. The help
// spells out the default LoadTiles and the limit of 36, which come from kDefaultSubName and
// kMaxSubName in bas.h and have to be kept in step by hand.
Command BasCommand() {
  return Command{
      "bas",
      "FILE.tsl... [-o OUT.bas] [--sub NAME]",
      "tiles as a QBasic SUB that loads them into arrays",
      "Writes QBasic source (for QBasic, QuickBASIC 4.5 and QB64) with a SUB that fills one\n"
      "integer array per tile with the words BLOAD of the tile file would load, so the game\n"
      "draws each with PUT and needs no tile file. The words are written in the SUB as\n"
      "hexadecimal text: no DATA, READ or RESTORE, so the game's own READ goes on where it\n"
      "was, and every variable is declared, for OPTION _EXPLICIT. Each array is named Tile\n"
      "and the file's name (house.tsl: TileHouse%). A comment shows the DIM and PUT lines to\n"
      "use. The text goes to standard output, or is added to the end of OUT.bas as the\n"
      "Progger adds its text: the file is created when missing, the text is written over the\n"
      "Ctrl-Z bytes that end it (a Ctrl-Z in the text stays), and the file gets all of it or\n"
      "none. Two marker lines stand round the SUB's text; running tsl bas -o OUT.bas again\n"
      "with the same --sub writes the text between them again, every other byte of OUT.bas\n"
      "as it was: draw, tsl bas, run the game, draw again. The game's own DIM SHARED, DIM,\n"
      "REDIM or COMMON SHARED of an array is taken when it has the type and bounds the\n"
      "comment asks for, and refused, naming both lines, when it has others. Any other name\n"
      "OUT.bas defines already (the SUB, outside its markers, its variables or an array) is\n"
      "refused, and nothing is written.\n"
      "  -o, --output OUT.bas  the QBasic file to add the text to\n"
      "  --sub NAME            the name of the SUB (default LoadTiles): a letter, then letters\n"
      "                        and digits, at most 36, no QBasic word, not FN first; take\n"
      "                        another for each set of tiles added to the same program\n",
      {{"output", "o"}, {"sub", ""}},
      Run,
  };
}

}  // namespace tesselo::tsl
