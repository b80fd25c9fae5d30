#include "platform/web/web_files.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// Hands the file, as it now is in the program's directory, to the page's storage (in
// web_library.js): `whole` is 1 when the bytes are a file of their own (a tile saved), 0 when
// they are the file the program read, changed (a text appended).
extern "C" void tesselo_web_store_file(const char* name, const uint8_t* bytes, size_t size,
                                       int whole);
// Tells the page that the program read the file of its directory.
extern "C" void tesselo_web_read_file(const char* name);

namespace tesselo::platform {
namespace {

// The shipped files' bytes, generated from data/ by the build.
#include "shipped_files.inc"

std::vector<ShippedFile> BuiltInFiles() {
  std::vector<ShippedFile> files;
  for (const auto& [name, bytes] : kShippedFiles) files.push_back({name, bytes});
  return files;
}

}  // namespace

StoredFileSystem::StoredFileSystem() : MemoryFileSystem(BuiltInFiles()) {}

void StoredFileSystem::Block(const std::string& name, bool blocked) {
  if (blocked) {
    blocked_.insert(name);
  } else {
    blocked_.erase(name);
  }
}

bool StoredFileSystem::IsBlocked(const std::string& name) const {
  if (blocked_.empty()) return false;
  std::vector<std::string> names = Names();
  names.insert(names.end(), blocked_.begin(), blocked_.end());
  const std::optional<std::string> found = DirectoryListing("", std::move(names)).Find(name);
  return found && blocked_.contains(*found);
}

FileError StoredFileSystem::Stored(const std::string& name, FileError result, bool whole) {
  if (result != FileError::kOk) return result;
  const std::string stored = NameOnDisk(name);
  const std::vector<uint8_t>& bytes = *Bytes(stored);
  tesselo_web_store_file(stored.c_str(), bytes.data(), bytes.size(), whole ? 1 : 0);
  return result;
}

FileError StoredFileSystem::Read(const std::string& name, FileError result) {
  if (result != FileError::kOk) return result;
  // A name found only among the shipped files is none of the page's.
  const std::string read = NameOnDisk(name);
  if (Bytes(read) != nullptr) tesselo_web_read_file(read.c_str());
  return result;
}

FileError StoredFileSystem::OpenForReading(const std::string& name,
                                           std::unique_ptr<FileHandle>& out) {
  if (IsBlocked(name)) return FileError::kAccessDenied;
  return Read(name, MemoryFileSystem::OpenForReading(name, out));
}

FileError StoredFileSystem::OpenExisting(const std::string& name,
                                         std::unique_ptr<FileHandle>& out) {
  if (IsBlocked(name)) return FileError::kAccessDenied;
  return Read(name, MemoryFileSystem::OpenExisting(name, out));
}

FileError StoredFileSystem::CheckWritable(const std::string& name) {
  if (IsBlocked(name)) return FileError::kAccessDenied;
  return MemoryFileSystem::CheckWritable(name);
}

FileError StoredFileSystem::ReplaceFile(const std::string& name, std::span<const uint8_t> bytes) {
  if (IsBlocked(name)) return FileError::kAccessDenied;
  return Stored(name, MemoryFileSystem::ReplaceFile(name, bytes), true);
}

FileError StoredFileSystem::RewriteFile(const std::string& name, uint64_t at,
                                        std::span<const uint8_t> bytes) {
  if (IsBlocked(name)) return FileError::kAccessDenied;
  return Stored(name, MemoryFileSystem::RewriteFile(name, at, bytes), false);
}

FileError StoredFileSystem::CreateNewFile(const std::string& name, std::span<const uint8_t> bytes) {
  if (IsBlocked(name)) return FileError::kAlreadyExists;
  return Stored(name, MemoryFileSystem::CreateNewFile(name, bytes), true);
}

std::string StoredFileSystem::NameOnDisk(const std::string& name) {
  if (blocked_.contains(name)) return name;
  return MemoryFileSystem::NameOnDisk(name);
}

bool StoredFileSystem::Exists(const std::string& name) {
  return IsBlocked(name) || MemoryFileSystem::Exists(name);
}

StoredFileSystem& PageDirectory() {
  static StoredFileSystem directory;
  return directory;
}

}  // namespace tesselo::platform

// The page's side of the directory (files.js): a stored file put in, whole, under exactly its
// name; unless `keep_written` and the program has already written a file of that name, which
// is then the program's.
extern "C" void tesselo_web_put_file(const char* name, const uint8_t* bytes, size_t size,
                                     int keep_written) {
  auto& directory = tesselo::platform::PageDirectory();
  if (keep_written != 0 && directory.Bytes(name) != nullptr) return;
  directory.Put(name, {bytes, size});
}

extern "C" void tesselo_web_remove_file(const char* name) {
  tesselo::platform::PageDirectory().Remove(name);
}

// A file of the page's storage that the page could not read (`blocked` 1), or no longer so (0).
extern "C" void tesselo_web_block_file(const char* name, int blocked) {
  tesselo::platform::PageDirectory().Block(name, blocked != 0);
}

// The names of the directory's files, each followed by a "/" (which no name has); valid until
// the next call.
extern "C" const char* tesselo_web_file_names() {
  static std::string names;
  names.clear();
  for (const std::string& name : tesselo::platform::PageDirectory().Names()) names += name + '/';
  return names.c_str();
}

// The bytes of the directory's file of exactly that name and their count, or null; valid until
// the directory changes.
extern "C" const uint8_t* tesselo_web_file_bytes(const char* name, size_t* size) {
  const std::vector<uint8_t>* bytes = tesselo::platform::PageDirectory().Bytes(name);
  *size = bytes ? bytes->size() : 0;
  return bytes ? bytes->data() : nullptr;
}
