// A file system that goes wrong on purpose: the real one of the current directory, with one
// programmable fault for the files of one name. Tests only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tesselo::testing {

enum class Fault {
  kNone,
  // Opening the file is refused (no permission): for reading, and for replacing it.
  kRefusedOpen,
  // The new bytes could be written, but putting them in place of the file is refused.
  kRefusedRename,
  // The disk takes only `after_bytes` bytes of the new file: a real short write, the file
  // size limit of the process lowered for the one call.
  kDiskFull,
  // Reading gives `after_bytes` bytes, then fails with an I/O error.
  kReadFailsHalfway,
  // A directory stands where the file should be: Arm makes it on disk (with one file in it),
  // removing a file of that name first.
  kDirectory,
  // Memory runs out: reading throws std::bad_alloc after `after_bytes` bytes, and so does any
  // write, before it changes anything.
  kOutOfMemory,
};

const char* FaultName(Fault fault);

struct FaultPlan {
  Fault fault = Fault::kNone;
  std::string name;  // the file it hits, letter case ignored; "" hits every file
  size_t after_bytes = 0;
};

class FaultyFiles : public platform::FileSystem {
 public:
  explicit FaultyFiles(std::vector<std::filesystem::path> data_dirs);

  void Arm(const FaultPlan& plan);
  void Disarm() { plan_ = FaultPlan{}; }
  // How many calls the fault has made fail so far.
  int injected() const { return injected_; }

  platform::FileError OpenForReading(const std::string& name,
                                     std::unique_ptr<platform::FileHandle>& out) override;
  platform::FileError OpenExisting(const std::string& name,
                                   std::unique_ptr<platform::FileHandle>& out) override;
  platform::FileError CheckWritable(const std::string& name) override;
  platform::FileError ReplaceFile(const std::string& name, std::span<const uint8_t> bytes) override;
  platform::FileError RewriteFile(const std::string& name, uint64_t at,
                                  std::span<const uint8_t> bytes) override;
  platform::FileError CreateNewFile(const std::string& name,
                                    std::span<const uint8_t> bytes) override;
  std::string NameOnDisk(const std::string& name) override;
  platform::FileError ListDirectory(const std::string& dir,
                                    platform::DirectoryListing& out) override;
  void HoldListing() override { real_.HoldListing(); }
  void ReleaseListing() override { real_.ReleaseListing(); }

 private:
  bool Hits(const std::string& name, Fault fault) const;
  // The faults of reading, on a file just opened.
  platform::FileError Opened(const std::string& name, platform::FileError error,
                             std::unique_ptr<platform::FileHandle>& out);
  // The faults of writing common to every way of writing a file; kOk when none hits.
  platform::FileError WriteFault(const std::string& name);
  platform::FileError Count(platform::FileError error);

  platform::HostFileSystem real_;
  FaultPlan plan_;
  int injected_ = 0;
};

// Every entry under `root` (relative path, "/" after directories) with the bytes of each file:
// what a test compares to see that nothing on disk changed.
std::vector<std::pair<std::string, std::vector<uint8_t>>> SnapshotTree(
    const std::filesystem::path& root);

}  // namespace tesselo::testing
