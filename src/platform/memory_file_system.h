// Files held in memory, with the program's name rule: one flat current directory, which the
// program reads and writes, and behind it a set of read-only shipped files for the names it
// lacks. Every write replaces a file whole, so a file open for reading keeps the bytes it was
// opened with, as an open file does on disk. The browser build keeps the program's directory
// here, and the page mirrors it in the browser's storage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tesselo::platform {

// Bytes read from the start, one read after another; they stay the owner's.
class BytesHandle : public FileHandle {
 public:
  BytesHandle(std::span<const uint8_t> bytes, FileIdentity identity)
      : bytes_(bytes), identity_(identity) {}
  FileError Read(std::span<uint8_t> into, size_t& got) override;
  FileError Size(uint64_t& size) override;
  FileError Identity(FileIdentity& identity) override;

 private:
  std::span<const uint8_t> bytes_;
  FileIdentity identity_;
  size_t at_ = 0;
};

// A shipped file: its name and its bytes, which outlive the file system.
struct ShippedFile {
  std::string name;
  std::span<const uint8_t> bytes;
};

class MemoryFileSystem : public FileSystem {
 public:
  // The longest name the directory takes, in UTF-8 bytes, as most disks.
  static constexpr size_t kLongestName = 255;

  explicit MemoryFileSystem(std::vector<ShippedFile> shipped = {});

  // The directory as the program's outside changes it: `name` exactly as given.
  void Put(const std::string& name, std::span<const uint8_t> bytes);
  void Remove(const std::string& name);
  // The bytes of the file of exactly that name; null when there is none.
  const std::vector<uint8_t>* Bytes(const std::string& name) const;
  // The names of the directory's files, sorted.
  std::vector<std::string> Names() const;

  FileError OpenForReading(const std::string& name, std::unique_ptr<FileHandle>& out) override;
  FileError OpenShipped(const std::string& name, std::unique_ptr<FileHandle>& out) override;
  FileError OpenExisting(const std::string& name, std::unique_ptr<FileHandle>& out) override;
  FileError CheckWritable(const std::string& name) override;
  FileError ReplaceFile(const std::string& name, std::span<const uint8_t> bytes) override;
  FileError RewriteFile(const std::string& name, uint64_t at,
                        std::span<const uint8_t> bytes) override;
  FileError CreateNewFile(const std::string& name, std::span<const uint8_t> bytes) override;
  std::string NameOnDisk(const std::string& name) override;
  bool Exists(const std::string& name) override;
  FileError ListDirectory(const std::string& dir, DirectoryListing& out) override;

 private:
  struct Entry {
    // Shared with the handles opened on it: a write makes new bytes instead of changing these.
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    uint64_t id = 0;
  };
  using Directory = std::map<std::string, Entry>;

  // The entry `name` refers to by the name rule, or end().
  static Directory::const_iterator Find(const Directory& dir, const std::string& name);
  static FileError Open(const Directory& dir, Directory::const_iterator found, uint64_t device,
                        std::unique_ptr<FileHandle>& out);
  // Puts `bytes` under the name `name` refers to (its own spelling when new).
  void Store(const std::string& name, std::vector<uint8_t> bytes);

  Directory files_;
  Directory shipped_;
  uint64_t next_id_ = 1;
};

}  // namespace tesselo::platform
