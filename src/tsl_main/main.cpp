// tsl: Tesselo's tile files from the shell.
#include <iostream>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/files.h"
#include "tsl/tsl.h"

// RunTsl gets its files and streams from here, and its result becomes the process's exit status:
// 0, 1 or 2 by tsl.h's constants.
int main(int argc, char** argv) {
  const std::vector<std::string> args = tesselo::platform::CommandLineArguments(argc, argv);
  tesselo::platform::HostFileSystem files(tesselo::platform::DefaultDataDirectories());
  return tesselo::tsl::RunTsl(args, files, std::cout, std::cerr);
}
