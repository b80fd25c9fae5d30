// tsl: Tesselo's tile files from the shell.
#include <iostream>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/files.h"
#include "tsl/tsl.h"

int main(int argc, char** argv) {
  tesselo::platform::WriteStandardStreamsAsBytes();
  // The file system is made before the arguments because expanding them needs it; RunTsl then
  // works on the same one and its result becomes the exit status.
  tesselo::platform::HostFileSystem files(tesselo::platform::DefaultDataDirectories());
  const std::vector<std::string> args =
      tesselo::platform::CommandLineArgumentsExpanded(argc, argv, files);
  return tesselo::tsl::RunTsl(args, files, std::cout, std::cerr);
}
