// Helpers of the host file system: DOS-like name lookup and the mapping of errno values.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace tesselo::platform::file_names {

struct SplitName {
  std::string dir;   // up to and including the last '/', or empty for the current directory
  std::string base;  // the rest
  // The directory to open or stat: "." when the name has no directory part.
  std::string DirPath() const { return dir.empty() ? std::string(".") : dir; }
};

SplitName Split(const std::string& name);

// Names the file system cannot take at all.
bool IsBadName(const std::string& name);

// The path under `prefix` (empty, or a directory ending in '/') that `name` refers to: the exact
// name when anything exists there, else the one entry of the same directory whose name differs
// only in letter case (accented letters included), else the exact name. The directory part is
// matched exactly.
std::string FindOnDisk(const std::string& prefix, const std::string& name);

// The names of the entries of `dir` ("" for the current directory, else ending in '/'), "."
// and ".." left out.
FileError ReadDirectory(const std::string& dir, std::vector<std::string>& names);

// Checks that the file `name` could be created or replaced, without changing anything; `target`
// is the path it refers to (FindOnDisk, or a directory listing, gives it).
FileError CheckWritableTarget(const std::string& name, const std::string& target);

// Opens the plain file at `path` for reading into `fd` (links followed). Anything else is
// refused with kNotAFile before it is opened (opening a device may already do something) and
// again after, in case the name changed in between; the open does not wait, so that a FIFO put
// there meanwhile cannot hang it. `dir` is the name's directory part, as for FromErrno.
FileError OpenPlainFile(const std::string& path, const std::string& dir, int& fd);

// Whether some entry (of any kind) exists at `path`.
bool Exists(const std::string& path);

// The file error for a failed call's errno; `dir` is the directory part of the name, which
// tells a missing file from a missing directory.
FileError FromErrno(int err, const std::string& dir);

}  // namespace tesselo::platform::file_names
