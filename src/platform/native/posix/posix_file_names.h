// The POSIX side of the host file system's name lookup: plain-file opening and the mapping of
// errno values.
#pragma once

#include <string>

#include "platform/files.h"
#include "platform/native/disk_file_names.h"

namespace tesselo::platform::file_names {

// Opens the plain file at `path` for reading into `fd` (links followed). Anything else is
// refused with kNotAFile before it is opened (opening a device may already do something) and
// again after, in case the name changed in between; the open does not wait, so that a FIFO put
// there meanwhile cannot hang it. `dir` is the name's directory part, as for FromErrno.
FileError OpenPlainFile(const std::string& path, const std::string& dir, int& fd);

// The file error for a failed call's errno; `dir` is the directory part of the name, which
// tells a missing file from a missing directory.
FileError FromErrno(int err, const std::string& dir);

}  // namespace tesselo::platform::file_names
