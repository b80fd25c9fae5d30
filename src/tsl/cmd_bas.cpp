// tsl bas: tiles as QBasic source, so a game keeps its pictures inside its .bas file.
#include <span>
#include <string>
#include <vector>

#include "device/fatal_error.h"
#include "device/seqfile.h"
#include "tsl/bas.h"
#include "tsl/commands.h"
#include "tsl/errors.h"
#include "tsl/outputs.h"
#include "tsl/tile.h"
#include "tsl/tsl.h"

namespace tesselo::tsl {
namespace {

// The SUB's name with "Data" or "Word" after it names its label and counter.
constexpr size_t kMaxSubName = kMaxBasicName - 4;

int Run(Context& context, const Arguments& args) {
  if (args.operands.empty()) throw UsageError("name at least one tile file");
  const std::string sub_name = args.Value("sub").value_or(kDefaultSubName);
  if (!IsBasicName(sub_name) || sub_name.size() > kMaxSubName) {
    throw UsageError("--sub wants a letter, then letters and digits, at most " +
                     std::to_string(kMaxSubName) + " in all, not \"" + sub_name + "\"");
  }
  const std::optional<std::string> output = args.Value("output");
  if (output) CheckOutput(context.files, *output, ".bas", OutputName::kEditorRule, args.operands);

  std::vector<BasTile> tiles;
  size_t unread = 0;
  for (const std::string& name : args.operands) {
    try {
      tiles.push_back(BasTile{name, ReadTile(context.files, name)});
    } catch (const Failure& failure) {
      context.err << "tsl: " << failure.what() << '\n';
      ++unread;
    }
  }
  if (unread > 0) {
    throw Failure(output.value_or("standard output"),
                  "not written: " + std::to_string(unread) + " of " +
                      std::to_string(args.operands.size()) + " tiles cannot be read");
  }
  const std::string text = BasText(tiles, sub_name);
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

Command BasCommand() {
  return Command{
      "bas",
      "FILE.tsl... [-o OUT.bas] [--sub NAME]",
      "tiles as QBasic DATA lines and a SUB that loads them into arrays",
      "Writes QBasic source (for QBasic 4.5 and QB64) that holds the tiles as DATA lines,\n"
      "and a SUB that fills one integer array per tile with the words BLOAD of the tile file\n"
      "would load, so the game draws each with PUT and needs no tile file. Each array is\n"
      "named Tile and the file's name (house.tsl: TileHouse%). A comment shows the DIM and\n"
      "PUT lines to use. The text goes to standard output, or is added to the end of OUT.bas\n"
      "as the Progger adds its text: the file is created when missing, the text is written\n"
      "from a final Ctrl-Z on, and the file gets all of it or none.\n"
      "  -o, --output OUT.bas  the QBasic file to add the text to\n"
      "  --sub NAME            the name of the SUB (default LoadTiles); take another for each\n"
      "                        set of tiles added to the same program\n",
      {{"output", "o"}, {"sub", ""}},
      Run,
  };
}

}  // namespace tesselo::tsl
