#include "platform/web/web_files.h"

#include <sys/stat.h>

#include <utility>

// Hands the file, as it now is in the current directory, to the page's storage (in
// web_library.js).
extern "C" void tesselo_web_store_file(const char* name);

namespace tesselo::platform {

StoredFileSystem::StoredFileSystem(std::string data_dir) : HostFileSystem({std::move(data_dir)}) {
  // The browser's runtime starts with a mask that leaves new files no permissions at all, so
  // a saved tile could not be read back; give them a user's usual ones.
  ::umask(022);
}

FileError StoredFileSystem::Stored(const std::string& name, FileError result) {
  if (result == FileError::kOk) tesselo_web_store_file(NameOnDisk(name).c_str());
  return result;
}

FileError StoredFileSystem::ReplaceFile(const std::string& name, std::span<const uint8_t> bytes) {
  return Stored(name, HostFileSystem::ReplaceFile(name, bytes));
}

FileError StoredFileSystem::RewriteFile(const std::string& name, uint64_t at,
                                        std::span<const uint8_t> bytes) {
  return Stored(name, HostFileSystem::RewriteFile(name, at, bytes));
}

FileError StoredFileSystem::ReplaceFiles(const DirectoryListing& listing,
                                         std::span<const FileToWrite> files, size_t& written) {
  // One at a time, each stored as it is written.
  return FileSystem::ReplaceFiles(listing, files, written);
}

FileError StoredFileSystem::CreateNewFile(const std::string& name, std::span<const uint8_t> bytes) {
  return Stored(name, HostFileSystem::CreateNewFile(name, bytes));
}

}  // namespace tesselo::platform
