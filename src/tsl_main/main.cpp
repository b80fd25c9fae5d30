// tsl: Tesselo's tile files from the shell.
#include <iostream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tsl/tsl.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  tesselo::platform::HostFileSystem files(tesselo::platform::DefaultDataDirectories());
  return tesselo::tsl::RunTsl(args, files, std::cout, std::cerr);
}
