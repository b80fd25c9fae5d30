// The Windows side of the host file system's name lookup: rooted names, plain-file opening and
// the mapping of Windows error codes. The directory is read for every lookup even though Windows
// finds a file in any letter case, since the name written into a program must be the one the
// directory shows.
#pragma once

#include <string>

#include "platform/files.h"
#include "platform/native/disk_file_names.h"
#include "platform/windows/win32.h"

namespace tesselo::platform::file_names {

// Opens the plain disk file at `path` for reading. A directory, a device (CON, NUL, COM1, ...),
// a pipe or anything else is refused with kNotAFile. `dir` is the name's directory part.
FileError OpenPlainFile(const std::string& path, const std::string& dir, win32::Handle& out);

// The attributes of the entry at `path`, INVALID_FILE_ATTRIBUTES when there is none.
DWORD Attributes(const std::string& path);

// The file error for a failed call's GetLastError(); `dir` is the directory part of the name,
// which tells a missing file from a missing directory.
FileError FromWinError(DWORD error, const std::string& dir);

}  // namespace tesselo::platform::file_names
