// The name lookup of the host file system, which each system's file code defines (posix/,
// windows/): names split into their directory and file parts, DOS-like letter case, and the
// checks before a file is created or replaced.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tesselo::platform::file_names {

struct SplitName {
  std::string dir;   // up to and including the last separator (or a drive colon); empty for "here"
  std::string base;  // the rest
  // The directory to open or look at: "." when the name has no directory part.
  std::string DirPath() const { return dir.empty() ? std::string(".") : dir; }
};

SplitName Split(const std::string& name);

// Names the file system cannot take at all.
bool IsBadName(const std::string& name);

// The path under `prefix` (empty, or a directory ending in a separator) that `name` refers to,
// spelled as on disk: the entry of exactly that name, else the entry of the same directory whose
// name differs only in letter case (accented letters included), else the name as given. The
// directory part is matched exactly.
std::string FindOnDisk(const std::string& prefix, const std::string& name);

// The names of the entries of `dir` ("" for the current directory, else ending in a
// separator), "." and ".." left out.
FileError ReadDirectory(const std::string& dir, std::vector<std::string>& names);

// Checks that the file `name` could be created or replaced, without changing anything; `target`
// is the path it refers to (FindOnDisk, or a directory listing, gives it).
FileError CheckWritableTarget(const std::string& name, const std::string& target);

// Whether some entry (of any kind) exists at `path`.
bool Exists(const std::string& path);

// Whether `name` starts from the root rather than from the current directory: "/games" on
// POSIX; "\games", "C:\games" and "C:tile.tsl" on Windows.
bool IsRooted(const std::string& name);

// `dir` spelled in UTF-8 with a separator at the end: a prefix for FindOnDisk.
std::string DirectoryPrefix(const std::filesystem::path& dir);

// Opens the plain file at `path` (as FindOnDisk or a listing found it) for reading; `dir` is the
// directory part of the name it was found for, which tells a missing file from a missing
// directory.
FileError OpenFoundFile(const std::string& path, const std::string& dir,
                        std::unique_ptr<FileHandle>& out);

}  // namespace tesselo::platform::file_names
