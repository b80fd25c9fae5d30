// Files in the browser: the program's current directory is held in memory (the page fills it
// from the browser's storage, and keeps it like the storage as other tabs change it), with the
// shipped files, built into the program, behind it. Every file the program writes is handed to
// the page whole, which stores it as one record in one storage transaction, so a tab closed
// during a save keeps either the old file or the new one. Built only for the browser.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>

#include "platform/memory_file_system.h"

namespace tesselo::platform {

class StoredFileSystem : public MemoryFileSystem {
 public:
  StoredFileSystem();

  // A file of the page's storage that the page could not read (too large, unreadable): while
  // blocked, the program can neither read it nor write over it, as with a file it has no
  // permission for, so that nothing it writes replaces bytes it never saw.
  void Block(const std::string& name, bool blocked);

  // Each opens as the memory file system does, then tells the page which of its files the
  // program read, so that a later save can tell whether another tab changed it since.
  FileError OpenForReading(const std::string& name, std::unique_ptr<FileHandle>& out) override;
  FileError OpenExisting(const std::string& name, std::unique_ptr<FileHandle>& out) override;

  // Each writes as the memory file system does, then hands the file to the page.
  FileError CheckWritable(const std::string& name) override;
  FileError ReplaceFile(const std::string& name, std::span<const uint8_t> bytes) override;
  FileError RewriteFile(const std::string& name, uint64_t at,
                        std::span<const uint8_t> bytes) override;
  FileError CreateNewFile(const std::string& name, std::span<const uint8_t> bytes) override;
  std::string NameOnDisk(const std::string& name) override;
  bool Exists(const std::string& name) override;

 private:
  // Whether `name` refers to a blocked file by the program's name rule.
  bool IsBlocked(const std::string& name) const;
  // `whole`: the bytes written are a file of their own, not the old file changed.
  FileError Stored(const std::string& name, FileError result, bool whole);
  FileError Read(const std::string& name, FileError result);

  std::set<std::string> blocked_;
};

// The program's directory: one for the page, which fills it before the program starts and
// keeps it while it runs.
StoredFileSystem& PageDirectory();

}  // namespace tesselo::platform
