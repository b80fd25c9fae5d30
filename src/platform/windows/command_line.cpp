#include "platform/command_line.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <span>

#include "platform/command_words.h"
#include "platform/windows/win32.h"

namespace tesselo::platform {
namespace {

// The narrow argv is in the ANSI code page, which may lack the letters of a name, and keeps no
// trace of the quotes: the command line is read whole and split here.
std::vector<CommandWord> Words() {
  std::vector<CommandWord> words = SplitCommandLine(win32::Narrow(::GetCommandLineW()));
  words.erase(words.begin());  // the program's own name
  return words;
}

}  // namespace

std::vector<std::string> CommandLineArguments(int, char**) {
  std::vector<std::string> args;
  for (CommandWord& word : Words()) args.push_back(std::move(word.text));
  return args;
}

std::vector<std::string> CommandLineArgumentsExpanded(int, char**, FileSystem& files) {
  const std::vector<CommandWord> words = Words();
  return ExpandWildcards(words, files);
}

void WriteStandardStreamsAsBytes() {
  std::fflush(stdout);
  std::fflush(stderr);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
}

}  // namespace tesselo::platform
