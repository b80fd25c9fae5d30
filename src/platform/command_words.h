// A command line as Windows hands it over: one string, which each program splits into its
// words itself, and in which no shell has expanded "*" or "?". The rules are Windows' own
// (those of CommandLineToArgvW), kept here so that the program knows which words were quoted.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace tesselo::platform {

struct CommandWord {
  std::string text;
  bool quoted = false;  // some of it stood in double quotes
  bool operator==(const CommandWord&) const = default;
};

// The words of the command line `line` (UTF-8), the program's own name first: blanks and tabs
// outside quotes part them; 2n backslashes before a '"' stand for n backslashes and the quote
// opens or closes a quoted part, 2n + 1 for n backslashes and a '"'; other backslashes stand
// for themselves; in a run of quotes every third one is a '"'.
std::vector<CommandWord> SplitCommandLine(std::string_view line);

// Whether `name` matches `pattern`, in which "*" stands for any run of characters and "?" for
// one character, letter case ignored as the file names rule ignores it.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

// The words, each that is unquoted and has "*" or "?" in its file's own name replaced by the
// names of its directory that match, sorted by their bytes, after the directory part as it was
// given; one that matches nothing stays as it is, as a POSIX shell leaves it. A name starting
// with "." matches only a pattern that does. The directories are read through `files`.
std::vector<std::string> ExpandWildcards(std::span<const CommandWord> words, FileSystem& files);

}  // namespace tesselo::platform
