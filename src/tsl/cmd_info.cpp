// tsl info: what each file is, and whether it is a tile file exactly as the editor writes it.
#include <string>

#include "tsl/commands.h"
#include "tsl/errors.h"
#include "tsl/file_access.h"
#include "tsl/tile.h"
#include "tsl/tsl.h"

namespace tesselo::tsl {
namespace {

// Builds one line without its line end. A file that fails the check can still be one the editor
// loads, so the two are told separately.
std::string Describe(const std::string& name, const TileFileCheck& check) {
  std::string line = name + ": ";
  // Width and height mean something only when the check could read a block header; otherwise the
  // line goes straight to the file size.
  if (check.block_known) {
    line += std::to_string(check.width) + " x " + std::to_string(check.height) + ", ";
  }
  line += std::to_string(check.file_size) + (check.file_size == 1 ? " byte, " : " bytes, ");
  if (check.valid()) return line + "valid tile file";
  line += "not a tile file: " + check.format_problem;
  if (check.loads()) line += " (the editor loads it)";
  return line;
}

int Run(Context& context, const Arguments& args) {
  if (args.operands.empty()) throw UsageError("name at least one tile file");
  // Goes from kExitOk to kExitFailure and never back, so one bad file decides the status while the
  // rest are still described.
  int status = kExitOk;
  for (const std::string& name : args.operands) {
    try {
      const FileBytes file = ReadFileBytes(context.files, name, kTileReadLimit);
      // The size is passed beside the bytes, because the read limit may leave fewer bytes than the
      // file has.
      const TileFileCheck check = CheckTileFile(file.bytes, file.size);
      context.out << Describe(name, check) << '\n';
      if (!check.valid()) status = kExitFailure;
    } catch (const Failure& failure) {
      // Flushed first, so that where both streams share a terminal the error appears after the
      // lines of the files before it.
      context.out.flush();
      context.err << "tsl: " << failure.what() << '\n';
      status = kExitFailure;
    }
  }
  return status;
}

}  // namespace

Command InfoCommand() {
  return Command{
      "info",
      "FILE.tsl...",
      "size of each tile and whether it is a valid tile file",
      "Prints a line for each file: its width and height in pixels, its size in bytes, and\n"
      "whether it is a valid tile file: the mark 0xFD, a data length of w x h + 4, a block\n"
      "header of 8 x w bits by h, both sides 1 to 20 pixels, and nothing after the data.\n"
      "A file that is not says why, and whether the editor loads it anyway.\n"
      "Exit status 1 when any file is not a valid tile file or cannot be read.\n",
      {},
      Run,
  };
}

}  // namespace tesselo::tsl
