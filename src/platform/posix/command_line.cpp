#include "platform/command_line.h"

namespace tesselo::platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::vector<std::string> CommandLineArgumentsExpanded(int argc, char** argv, FileSystem&) {
  return CommandLineArguments(argc, argv);
}

// A POSIX stream writes its bytes as they are.
void WriteStandardStreamsAsBytes() {}

}  // namespace tesselo::platform
