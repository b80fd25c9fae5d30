// Files through the program's own file layer: names are looked up as the editor looks them up
// (the current directory, then the data directory, letter case as on DOS), and every file
// written replaces the old one atomically.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tesselo::tsl {

struct FileBytes {
  std::vector<uint8_t> bytes;  // the first `limit` bytes at most
  uint64_t size = 0;           // the whole file's size
};

// Opens the named file for reading; throws MissingFile or Failure naming it when it cannot.
std::unique_ptr<platform::FileHandle> OpenFile(platform::FileSystem& files,
                                               const std::string& name);

// Reads the named file; throws Failure naming it when it cannot be read.
FileBytes ReadFileBytes(platform::FileSystem& files, const std::string& name, size_t limit);

// Replaces (or creates) the file with `bytes`; throws Failure naming it when it cannot.
void WriteFileBytes(platform::FileSystem& files, const std::string& name,
                    std::span<const uint8_t> bytes);

using platform::FileErrorText;

}  // namespace tesselo::tsl
