// The commands of tsl, each in a file of its own.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tsl/options.h"

namespace tesselo::tsl {

struct Context {
  platform::FileSystem& files;
  std::ostream& out;
  std::ostream& err;
};

struct Command {
  std::string name;
  std::string synopsis;  // the arguments, for the usage lines
  std::string summary;   // one line for the list of commands
  std::string help;      // what `tsl NAME --help` prints after the usage line
  std::vector<OptionSpec> options;
  // Returns the exit status; throws Failure or UsageError.
  int (*run)(Context& context, const Arguments& args);
};

Command InfoCommand();
Command PngCommand();
Command ImportCommand();
Command SheetCommand();
Command SliceCommand();
Command BasCommand();
Command PaletteCommand();
Command TilesetCommand();
Command MapCommand();

// Help lines shared by the commands that take these options.
extern const char kPaletteOptionHelp[];
extern const char kTransparentOptionHelp[];

}  // namespace tesselo::tsl
