/*
 * Opens, reads and writes files for the commands, turning platform error codes into exceptions
 * that name the file. ReadFileBytes works through ReadWhole, which gets its handle from OpenFile;
 * a unique_ptr owns that handle, so a throw releases it too. Running out of memory while reading
 * or writing also becomes a Failure.
 */
#include "tsl/file_access.h"

#include <algorithm>
#include <memory>
#include <new>

#include "tsl/errors.h"

namespace tesselo::tsl {

using platform::FileError;

namespace {

FileBytes ReadWhole(platform::FileSystem& files, const std::string& name, size_t limit) {
  const std::unique_ptr<platform::FileHandle> file = OpenFile(files, name);
  FileBytes result;
  constexpr size_t kChunk = 64 << 10;
  while (result.bytes.size() < limit) {
    const size_t start = result.bytes.size();
    result.bytes.resize(std::min(limit, start + kChunk));
    size_t got = 0;
    if (FileError e = file->Read(std::span(result.bytes).subspan(start), got);
        e != FileError::kOk) {
      throw Failure(name, "cannot read: " + FileErrorText(e));
    }
    // Cuts the buffer back to what arrived. With a limit of 100,000, the first pass asks for
    // 65,536 bytes and the second for 34,464.
    result.bytes.resize(start + got);
    if (start + got < std::min(limit, start + kChunk)) break;  // the end of the file
  }
  // Devices and pipes report no size; what was read is then all that is known.
  if (file->Size(result.size) != FileError::kOk) result.size = 0;
  // May exceed the number of bytes read when limit cut the file short, but is not allowed to fall
  // below it.
  result.size = std::max<uint64_t>(result.size, result.bytes.size());
  return result;
}

}  // namespace

std::unique_ptr<platform::FileHandle> OpenFile(platform::FileSystem& files,
                                               const std::string& name) {
  std::unique_ptr<platform::FileHandle> file;
  if (FileError e = files.OpenForReading(name, file); e != FileError::kOk) {
    // MissingFile is a Failure too, so callers may handle an absent file apart or both alike.
    if (e == FileError::kNotFound || e == FileError::kPathNotFound) {
      throw MissingFile(name, FileErrorText(e));
    }
    throw Failure(name, "cannot read: " + FileErrorText(e));
  }
  return file;
}

FileBytes ReadFileBytes(platform::FileSystem& files, const std::string& name, size_t limit) {
  try {
    return ReadWhole(files, name, limit);
  } catch (const std::bad_alloc&) {
    throw Failure(name, "cannot read: not enough memory");
  }
}

void WriteFileBytes(platform::FileSystem& files, const std::string& name,
                    std::span<const uint8_t> bytes) {
  FileError e = FileError::kOk;
  try {
    e = files.ReplaceFile(name, bytes);
  } catch (const std::bad_alloc&) {
    throw Failure(name, "cannot write: not enough memory");
  }
  if (e != FileError::kOk) throw Failure(name, "cannot write: " + FileErrorText(e));
}

}  // namespace tesselo::tsl
