// Files in the browser: the program's current directory lives in the page's memory, filled from
// the browser's storage (IndexedDB) before the program starts. Every file the program replaces
// is then stored as one record in one storage transaction, so a tab closed during a save keeps
// either the old file or the new one. Built only for the browser.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/files.h"

namespace tesselo::platform {

class StoredFileSystem : public HostFileSystem {
 public:
  // Reads look in the current directory, then in the shipped files of `data_dir`.
  explicit StoredFileSystem(std::string data_dir);

  // Each writes as the native file system does, then stores the file.
  FileError ReplaceFile(const std::string& name, std::span<const uint8_t> bytes) override;
  FileError RewriteFile(const std::string& name, uint64_t at,
                        std::span<const uint8_t> bytes) override;
  FileError ReplaceFiles(const DirectoryListing& listing, std::span<const FileToWrite> files,
                         size_t& written) override;
  FileError CreateNewFile(const std::string& name, std::span<const uint8_t> bytes) override;

 private:
  FileError Stored(const std::string& name, FileError result);
};

}  // namespace tesselo::platform
