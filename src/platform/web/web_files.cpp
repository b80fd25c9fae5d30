#include "platform/web/web_files.h"

#include <sys/stat.h>

#include <utility>

// Hands the file, as it now is in the current directory, to the page's storage (in
// web_library.js).
extern "C" void tesselo_web_store_file(const char* name);
// Tells the page that the program read the file of the current directory.
extern "C" void tesselo_web_read_file(const char* name);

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

FileError StoredFileSystem::Read(const std::string& name, FileError result) {
  // A name found only among the shipped files is none of the page's.
  if (result == FileError::kOk) tesselo_web_read_file(NameOnDisk(name).c_str());
  return result;
}

FileError StoredFileSystem::OpenForReading(const std::string& name,
                                           std::unique_ptr<FileHandle>& out) {
  return Read(name, HostFileSystem::OpenForReading(name, out));
}

FileError StoredFileSystem::OpenExisting(const std::string& name,
                                         std::unique_ptr<FileHandle>& out) {
  return Read(name, HostFileSystem::OpenExisting(name, out));
}

FileError StoredFileSystem::ReplaceFile(const std::string& name, std::span<const uint8_t> bytes) {
  return Stored(name, HostFileSystem::ReplaceFile(name, bytes));
}

FileError StoredFileSystem::RewriteFile(const std::string& name, uint64_t at,
                                        std::span<const uint8_t> bytes) {
  return Stored(name, HostFileSystem::RewriteFile(name, at, bytes));
}

FileError StoredFileSystem::CreateNewFile(const std::string& name, std::span<const uint8_t> bytes) {
  return Stored(name, HostFileSystem::CreateNewFile(name, bytes));
}

}  // namespace tesselo::platform
