/*
 * Runs one tsl command line and turns its outcome into an exit status. The first argument picks a
 * command from a fixed table or asks for help; the arguments after it are parsed against that
 * command's option list and handed to its run function with the files and both streams. Problems
 * found in parsing or running arrive as exceptions, which become a message on the error stream and
 * a status. The outermost function then checks that standard output took everything, which can
 * still turn success into failure.
 */
#include <exception>
#include <new>

#include "platform/path_text.h"
#include "tsl/commands.h"
#include "tsl/errors.h"
#include "tsl/tsl.h"

namespace tesselo::tsl {

const char kPaletteOptionHelp[] =
    "  --palette PAL         the palette file (default: tesselo.pal from the current\n"
    "                        directory, else from Tesselo's data directory)\n";
const char kTransparentOptionHelp[] =
    "  --transparent C       colour index C (0 to 255) fully transparent in the PNG\n";

namespace {

// Built on the first call and constant from then on, so the pointers FindCommand hands out stay
// good until the program ends.
const std::vector<Command>& AllCommands() {
  static const std::vector<Command> commands = {InfoCommand(),    PngCommand(),     ImportCommand(),
                                                SheetCommand(),   SliceCommand(),   BasCommand(),
                                                PaletteCommand(), TilesetCommand(), MapCommand()};
  return commands;
}

const Command* FindCommand(const std::string& name) {
  for (const Command& command : AllCommands()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

void PrintOverview(std::ostream& out) {
  out << "Usage: tsl COMMAND ARGUMENTS...\n"
         "Tesselo's tile files (.tsl) from the shell.\n\nCommands:\n";
  for (const Command& command : AllCommands()) {
    // Pads names to a column 8 wide: a name of 5 letters gets 3 blanks. A name must not exceed 8
    // characters, as the unsigned difference would wrap round to a huge count.
    out << "  " << command.name << std::string(8 - command.name.size(), ' ') << command.summary
        << '\n';
  }
  out << "\n'tsl COMMAND --help' tells more. Files are read from the current directory, then\n"
         "from Tesselo's data directory; files written replace the old ones whole.\n"
         "Exit status: 0 done, 1 a file could not be read, used or written, 2 a wrong command\n"
         "(or a map or tileset tsl cannot make a level of).\n";
  if (platform::kHostPathStyle == platform::PathStyle::kWindows) {
    out << "Paths take \\ as / and may start with a drive; tsl expands * and ? itself, but not\n"
           "in a word in double quotes.\n";
  }
}

// Adds no line end after the help text, so each command's text must bring its own.
void PrintCommandHelp(const Command& command, std::ostream& out) {
  out << "Usage: tsl " << command.name << ' ' << command.synopsis << "\n" << command.help;
}

// `where` is "tsl" or "tsl COMMAND", so the hint is itself a command line that can be typed.
// Returning the status lets callers report and leave in one statement.
int UsageFailure(std::ostream& err, const std::string& where, const std::string& problem) {
  err << where << ": " << problem << "\nTry '" << where << " --help'.\n";
  return kExitUsage;
}

int RunCommandLine(const std::vector<std::string>& args, platform::FileSystem& files,
                   std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    // A missing command is an error, so the overview goes to the error stream; when asked for, it
    // goes to standard output with success.
    PrintOverview(err);
    return kExitUsage;
  }
  const std::string& first = args[0];
  if (first == "--help" || first == "-h" || first == "help") {
    if (first == "help" && args.size() > 1) {
      if (const Command* command = FindCommand(args[1])) {
        PrintCommandHelp(*command, out);
        return kExitOk;
      }
      return UsageFailure(err, "tsl", "no command \"" + args[1] + "\"");
    }
    PrintOverview(out);
    return kExitOk;
  }
  const Command* command = FindCommand(first);
  if (command == nullptr) return UsageFailure(err, "tsl", "no command \"" + first + "\"");

  const std::string where = "tsl " + command->name;
  try {
    const Arguments parsed =
        ParseArguments(std::span(args).subspan(1), std::span(command->options));
    // Tested before running, so a request for help does none of the command's work. Arguments that
    // cannot be parsed have already thrown by now.
    if (parsed.help) {
      PrintCommandHelp(*command, out);
      return kExitOk;
    }
    Context context{files, out, err};
    return command->run(context, parsed);
  } catch (const UsageError& error) {
    return UsageFailure(err, where, error.what());
  } catch (const std::bad_alloc&) {
    // Flushed first so that what the command already printed comes before the message when both
    // streams share a terminal. This handler must stay ahead of the one for std::exception, which
    // would catch bad_alloc too.
    out.flush();
    err << where << ": not enough memory\n";
    return kExitFailure;
  } catch (const std::exception& error) {
    out.flush();
    err << "tsl: " << error.what() << '\n';
    return kExitFailure;
  }
}

}  // namespace

int RunTsl(const std::vector<std::string>& args, platform::FileSystem& files, std::ostream& out,
           std::ostream& err) {
  const int status = RunCommandLine(args, files, out, err);
  // What could not be printed is a failure too: a listing cut short must not look whole.
  out.flush();
  // The stream keeps its failed state, so this also catches a write that failed earlier in the
  // command. It replaces any status, even that of a usage error.
  if (out.fail()) {
    err << "tsl: standard output: cannot write\n";
    return kExitFailure;
  }
  return status;
}

}  // namespace tesselo::tsl
