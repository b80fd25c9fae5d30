// The words the program was started with, after its own name, in UTF-8.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace tesselo::platform {

// `argc` and `argv` as main() has them; a system whose narrow arguments are not UTF-8 reads
// its own command line instead.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// The same words with "*" and "?" expanded to the names they match, where the system leaves
// that to each program instead of its shell (Windows: ExpandWildcards over the command line;
// elsewhere the shell has done it). The directories are read through `files`.
std::vector<std::string> CommandLineArgumentsExpanded(int argc, char** argv, FileSystem& files);

// Standard output and standard error take the program's bytes as they are, where the system
// would otherwise turn each line end into CR LF (Windows), so that what a command prints to a
// file is what it writes with -o.
void WriteStandardStreamsAsBytes();

}  // namespace tesselo::platform
