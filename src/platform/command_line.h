// The words the program was started with, after its own name, in UTF-8.
#pragma once

#include <string>
#include <vector>

namespace tesselo::platform {

// `argc` and `argv` as main() has them; a system whose narrow arguments are not UTF-8 reads
// its own command line instead.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace tesselo::platform
