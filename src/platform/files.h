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
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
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

// Which file a name leads to, links followed: two open files are the same file exactly when
// their identities are equal, however their names were spelt (the device and the inode, or on
// Windows the volume serial number and the file index).
struct FileIdentity {
  uint64_t device = 0;
  uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

// An open file. Reads and writes are sequential from the current position.
class FileHandle {
 public:
  virtual ~FileHandle() = default;
  // Reads up to into.size() bytes; `got` < size only at the end of the file.
  virtual FileError Read(std::span<uint8_t> into, size_t& got) = 0;
  virtual FileError Size(uint64_t& size) = 0;
  // The identity of the open file.
  virtual FileError Identity(FileIdentity& identity) = 0;
};

// The entries of one directory, read once, with the program's name rule for looking a name up
// among them: for a command that checks or writes many files of one directory, which must not
// read the directory again for each.
class DirectoryListing {
 public:
  DirectoryListing() = default;
  // `dir` is the directory the names were read from, "" for the current directory or a path
  // ending in '/'.
  DirectoryListing(std::string dir, std::vector<std::string> names);

  const std::string& dir() const { return dir_; }
  const std::vector<std::string>& names() const { return names_; }

  // The entry that the name `base` (without a directory part) refers to, spelled as on disk:
  // the exact name, else the smallest of the names that differ from it only in letter case;
  // nullopt when there is none.
  std::optional<std::string> Find(const std::string& base) const;

 private:
  std::string dir_;
  std::vector<std::string> names_;                       // sorted
  std::unordered_map<std::string, std::string> folded_;  // folded name: the smallest entry
};

// A file to write: its name (with the directory part of the listing it is written by) and its
// bytes.
struct FileToWrite {
  std::string name;
  std::vector<uint8_t> bytes;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file for reading: the current directory first (exact name, then a name
  // that differs only in letter case), then the data directory.
  virtual FileError OpenForReading(const std::string& name, std::unique_ptr<FileHandle>& out) = 0;

  // Opens the shipped file of that name, from the data directory alone (same name rule): what a
  // file of the current directory stands in for, when that file cannot be used in its place.
  // kNotFound for a file system with no shipped files.
  virtual FileError OpenShipped(const std::string& name, std::unique_ptr<FileHandle>& out);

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

  // Reads the names of the entries of the directory `dir` ("" for the current directory, else a
  // path ending in '/'), "." and ".." left out, in one pass.
  virtual FileError ListDirectory(const std::string& dir, DirectoryListing& out) = 0;

  // Replaces (or creates) each of `files` as ReplaceFile does, all or none: when any of them
  // cannot be put in place, every one is left as it was and `failed` is the index of the one
  // that failed. All are in the directory `listing` was read from, just before. The letter-case
  // lookup of each name, and the clearing away of temporary files a killed save left, go by
  // `listing` instead of reading the directory again for each file. The names the files were
  // written under are those `listing` gives. This default checks every name first, then
  // replaces each in turn: for file systems where a write that passed the check cannot fail.
  virtual FileError ReplaceFiles(const DirectoryListing& listing,
                                 std::span<const FileToWrite> files, size_t& failed);

  // From HoldListing to ReleaseListing, OpenForReading looks the names of the current directory
  // up in one listing of it, read by the first lookup that needs it, instead of reading the
  // directory again for each name: for a run of reads during which nothing changes there (the
  // files of the start). A file system that reads no directories has nothing to hold.
  virtual void HoldListing() {}
  virtual void ReleaseListing() {}
};

// The real file system, relative to the process's current directory.
class HostFileSystem : public FileSystem {
 public:
  // `data_dirs` are searched after the current directory, in order.
  explicit HostFileSystem(std::vector<std::filesystem::path> data_dirs);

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
  FileError ReplaceFiles(const DirectoryListing& listing, std::span<const FileToWrite> files,
                         size_t& failed) override;
  void HoldListing() override;
  void ReleaseListing() override;

  const std::vector<std::filesystem::path>& data_dirs() const { return data_dirs_; }

 protected:
  // Moves a finished file over the one it replaces (and, in a batch, an old file aside and
  // back): rename(2), or MoveFileExW. A test stands in failures here.
  virtual FileError Rename(const std::string& from, const std::string& to);
  // Makes the entries of a directory that received a file last through a crash; a test sees
  // here which directories those are.
  virtual void SyncDirectory(const std::string& dir);
#ifndef _WIN32
  // link(2), through which CreateNewFile puts a finished file under its name on POSIX systems
  // (Windows moves it there without replacing instead); a test stands in a file system without
  // hard links here.
  virtual int HardLink(const std::string& from, const std::string& to);
#endif

 private:
  friend class FileReplacer;  // the steps of replacing files (native/replace_file.cpp)

  // Each system's own way of putting a finished file under a name that must still be free.
  FileError PlaceNew(const std::string& temp, const std::string& name);
  // Gives the old file `target` the second name `aside` (a new name), by a hard link where the
  // file system has them, else by moving it (`moved`).
  FileError SetAside(const std::string& target, const std::string& aside, bool& moved);

  // The path that `name` refers to in the current directory for reading, as FindOnDisk finds
  // it, by the held listing while there is one.
  std::string FindForReading(const std::string& name);

  std::vector<std::filesystem::path> data_dirs_;
  bool listing_held_ = false;
  std::optional<DirectoryListing> held_listing_;  // read once while held
};

// "no such file", "Permission denied", ... for a message. "Permission denied" and "Disk full"
// are the words of the numbered errors these become, so each is told alike wherever it shows.
std::string FileErrorText(FileError error);

// The data directories, in the order they are searched: the folder TESSELO_DATA names, then
// on Windows the folder data beside the running program (the zip, an install) and the program's
// own folder (a build tree), elsewhere the folder of the running program (a build tree) and
// ../share/tesselo beside it (an install).
std::vector<std::filesystem::path> DefaultDataDirectories();

}  // namespace tesselo::platform
