// Where a file read at the start is looked for: the current directory, with the shipped files
// behind it, or the shipped files alone, for a file of the current directory that stands in for
// a shipped one and cannot be used.
#pragma once

#include <memory>
#include <string>

#include "device/machine.h"
#include "platform/files.h"

namespace tesselo::device {

enum class FileSource { kAny, kShipped };

// Opens `name` for reading from `source`.
platform::FileError OpenToRead(Machine& m, const std::string& name, FileSource source,
                               std::unique_ptr<platform::FileHandle>& out);

}  // namespace tesselo::device
