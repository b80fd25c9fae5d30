// Files as the program sees them. Names behave as on DOS, whose file system ignored letter case:
// when no file has the exact name, an existing file whose name differs only in letter case is the
// same file. Reading looks in the current directory, then in the program's data directory;
// writing always goes to the current directory. Only plain files are read (a link counts as the
// file it leads to): a directory, FIFO, device or socket is refused at once, before anything
// could block on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tesselo::platform {

enum class FileError {
  kOk,
  kNotFound,       // no such file
  kPathNotFound,   // the directory part does not exist
  kBadName,        // a name the file system rejects
  kAccessDenied,   // permission refused
  kNotAFile,       // a directory, FIFO, device or socket where a plain file should be
  kDiskFull,       // fewer bytes stored than asked
  kTooManyFiles,   // no free file handle
  kAlreadyExists,  // a new file was asked for, and the name is taken
  kIoError,        // any other failure of the file system
};

// An open file. Reads and writes are sequential from the current position.
class FileHandle {
 public:
  virtual ~FileHandle() = default;
  // Reads up to into.size() bytes; `got` < size only at the end of the file.
  virtual FileError Read(std::span<uint8_t> into, size_t& got) = 0;
  virtual FileError Size(uint64_t& size) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file for reading: the current directory first (exact name, then a name
  // that differs only in letter case), then the data directory.
  virtual FileError OpenForReading(const std::string& name, std::unique_ptr<FileHandle>& out) = 0;

  // Opens a file of the current directory for reading (same name rule, no data directory), for
  // files the program is about to change. kNotFound when it does not exist.
  virtual FileError OpenExisting(const std::string& name, std::unique_ptr<FileHandle>& out) = 0;

  // Checks that `name` could be created or replaced in the current directory, without
  // changing anything.
  virtual FileError CheckWritable(const std::string& name) = 0;

  // Replaces (or creates) a file of the current directory with exactly `bytes`, atomically:
  // the bytes go to a temporary file in the same directory, are flushed to disk, and the
  // temporary file is renamed over the old one. On any failure the old file is untouched and
  // no temporary file is left behind. An existing file keeps its permission bits; an existing
  // file whose name differs only in letter case is the one replaced.
  virtual FileError ReplaceFile(const std::string& name, std::span<const uint8_t> bytes) = 0;

  // Replaces a file of the current directory as ReplaceFile does with its own bytes, in which
  // `bytes` stand from byte `at` on (the file grows where they reach past its end; a missing
  // file counts as empty). The old bytes are copied piece by piece, so a file of any size
  // takes little memory.
  virtual FileError RewriteFile(const std::string& name, uint64_t at,
                                std::span<const uint8_t> bytes) = 0;

  // Creates a new file of the current directory holding exactly `bytes`, whole or not at all.
  // kAlreadyExists when anything has that name, a link leading nowhere included: such a name is
  // never followed, opened or replaced.
  virtual FileError CreateNewFile(const std::string& name, std::span<const uint8_t> bytes) = 0;

  // The name of the file in the current directory that `name` refers to, spelled as it is on
  // disk; `name` itself when there is none.
  virtual std::string NameOnDisk(const std::string& name) = 0;

  // Whether an entry of that name (any kind, a dangling link too) is in the current directory,
  // by the same name rule; for writers that must not replace a file. Reads the file to know.
  virtual bool Exists(const std::string& name);
};

// The real file system, relative to the process's current directory.
class HostFileSystem : public FileSystem {
 public:
  // `data_dirs` are searched after the current directory, in order.
  explicit HostFileSystem(std::vector<std::filesystem::path> data_dirs);

  FileError OpenForReading(const std::string& name, std::unique_ptr<FileHandle>& out) override;
  FileError OpenExisting(const std::string& name, std::unique_ptr<FileHandle>& out) override;
  FileError CheckWritable(const std::string& name) override;
  FileError ReplaceFile(const std::string& name, std::span<const uint8_t> bytes) override;
  FileError RewriteFile(const std::string& name, uint64_t at,
                        std::span<const uint8_t> bytes) override;
  FileError CreateNewFile(const std::string& name, std::span<const uint8_t> bytes) override;
  std::string NameOnDisk(const std::string& name) override;
  bool Exists(const std::string& name) override;

  const std::vector<std::filesystem::path>& data_dirs() const { return data_dirs_; }

 private:
  std::vector<std::filesystem::path> data_dirs_;
};

// "no such file", "permission denied", ... for a message.
std::string FileErrorText(FileError error);

// The data directories, in the order they are searched: the folder TESSELO_DATA names, the
// folder of the running program (a build tree), and ../share/tesselo beside it (an install).
std::vector<std::filesystem::path> DefaultDataDirectories();

}  // namespace tesselo::platform
