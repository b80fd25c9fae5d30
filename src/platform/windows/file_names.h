// Helpers of the Windows file system: DOS-like name lookup, plain-file opening and the mapping
// of Windows error codes.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/windows/win32.h"

namespace tesselo::platform::file_names {

struct SplitName {
  std::string dir;   // up to and including the last '/', '\' or drive colon; empty for "here"
  std::string base;  // the rest
  // The directory to open or look at: "." when the name has no directory part.
  std::string DirPath() const { return dir.empty() ? std::string(".") : dir; }
};

SplitName Split(const std::string& name);

// Names Windows cannot take at all (not UTF-8, a NUL inside, a part longer than 255 UTF-16
// units).
bool IsBadName(const std::string& name);

// Whether `name` is absolute or names a drive ("\games", "C:\games", "C:tile.tsl").
bool IsRooted(const std::string& name);

// The path under `prefix` (empty, or a directory ending in '/') that `name` refers to, spelled
// as on disk: the directory is read even though Windows would find the file in any letter case,
// since the name written into a program must be the one the directory shows. The entry of
// exactly that name, else the smallest entry whose name differs only in letter case, else the
// name as given.
std::string FindOnDisk(const std::string& prefix, const std::string& name);

// Reads the names of the entries of `dir` ("" for the current directory, else a path ending in
// a separator), "." and ".." left out.
FileError ReadDirectory(const std::string& dir, std::vector<std::string>& names);

// Checks that the file `name` could be created or replaced, without changing anything; `target`
// is the path it refers to (FindOnDisk, or a directory listing, gives it).
FileError CheckWritableTarget(const std::string& name, const std::string& target);

// Opens the plain disk file at `path` for reading. A directory, a device (CON, NUL, COM1, ...),
// a pipe or anything else is refused with kNotAFile. `dir` is the name's directory part.
FileError OpenPlainFile(const std::string& path, const std::string& dir, win32::Handle& out);

// The attributes of the entry at `path`, INVALID_FILE_ATTRIBUTES when there is none.
DWORD Attributes(const std::string& path);
bool Exists(const std::string& path);

// The file error for a failed call's GetLastError(); `dir` is the directory part of the name,
// which tells a missing file from a missing directory.
FileError FromWinError(DWORD error, const std::string& dir);

}  // namespace tesselo::platform::file_names
