#include "platform/web/web_files.h"

#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

// Hands the file, as it now is in the program's directory, to the page's storage (in
// web_library.js).
extern "C" void tesselo_web_store_file(const char* name, const uint8_t* bytes, size_t size);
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

FileError StoredFileSystem::Stored(const std::string& name, FileError result) {
  if (result != FileError::kOk) return result;
  const std::string stored = NameOnDisk(name);
  const std::vector<uint8_t>& bytes = *Bytes(stored);
  tesselo_web_store_file(stored.c_str(), bytes.data(), bytes.size());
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
  return Read(name, MemoryFileSystem::OpenForReading(name, out));
}

FileError StoredFileSystem::OpenExisting(const std::string& name,
                                         std::unique_ptr<FileHandle>& out) {
  return Read(name, MemoryFileSystem::OpenExisting(name, out));
}

FileError StoredFileSystem::ReplaceFile(const std::string& name, std::span<const uint8_t> bytes) {
  return Stored(name, MemoryFileSystem::ReplaceFile(name, bytes));
}

FileError StoredFileSystem::RewriteFile(const std::string& name, uint64_t at,
                                        std::span<const uint8_t> bytes) {
  return Stored(name, MemoryFileSystem::RewriteFile(name, at, bytes));
}

FileError StoredFileSystem::CreateNewFile(const std::string& name, std::span<const uint8_t> bytes) {
  return Stored(name, MemoryFileSystem::CreateNewFile(name, bytes));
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
