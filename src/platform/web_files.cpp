#include "platform/web_files.h"

#include <sys/stat.h>

#include <array>
#include <utility>

// Hands the file, as it now is in the current directory, to the page's storage (in
// web_library.js).
extern "C" void tesselo_web_store_file(const char* name);

namespace tesselo::platform {
namespace {

bool HasUserFileExtension(const std::string& name) {
  constexpr std::array<const char*, 3> kExtensions = {".tsl", ".bas", ".pal"};
  if (name.size() < 5) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const char* known : kExtensions) {
    if (ext == known) return true;
  }
  return false;
}

}  // namespace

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

FileError StoredFileSystem::CreateNewFile(const std::string& name, std::span<const uint8_t> bytes) {
  return Stored(name, HostFileSystem::CreateNewFile(name, bytes));
}

FileError StoredFileSystem::AddUserFile(const std::string& name, std::span<const uint8_t> bytes) {
  if (!HasUserFileExtension(name) || name.find('/') != std::string::npos || name.front() == '.') {
    return FileError::kBadName;
  }
  if (FileError e = CheckWritable(name); e != FileError::kOk) return e;
  return ReplaceFile(name, bytes);
}

}  // namespace tesselo::platform
