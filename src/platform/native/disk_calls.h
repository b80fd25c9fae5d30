// The calls of each system (native/posix/, windows/) that replacing a file is made of; the steps
// themselves, the same on every system, are in native/replace_file.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/files.h"

namespace tesselo::platform::disk {

// What a file that replaces another keeps of it: the permission bits and the owner on POSIX, the
// attributes on Windows.
struct Kept {
  bool exists = false;
  uint32_t mode = 0;
  uint32_t owner = 0;
  uint32_t group = 0;
};

// What replacing the file at `path` keeps; `exists` false when there is none.
Kept KeptOf(const std::string& path);

// A new file being written.
class NewFile {
 public:
  virtual ~NewFile() = default;
  virtual FileError Write(std::span<const uint8_t> bytes) = 0;
  // Flushed to the disk (unless `flush` is false, for a caller that flushes many files at
  // once) and closed.
  virtual FileError Finish(bool flush) = 0;
};

// Creates the file `path`, which must not exist (kAlreadyExists when anything has the name), to
// stand in for a file with what `kept` keeps: hidden and temporary on Windows until Reveal.
// `dir` is the directory part of the name, for the errors.
FileError CreateTemp(const std::string& path, const std::string& dir, const Kept& kept,
                     std::unique_ptr<NewFile>& out);

// Gives a finished temporary file what the file it goes in place of shows (on Windows the
// attributes of `kept`, hidden no more).
FileError Reveal(const std::string& temp, const Kept& kept);

// Moves `from` over `to`, whatever plain file `to` is.
FileError Rename(const std::string& from, const std::string& to);

// Removes the file at `path`, if it can.
void Remove(const std::string& path);

// The file a link at `path` leads to (a dangling link, or no link, stays `path`): a user's
// game.bas may well be a link into another folder, and that file is the one replaced.
std::string FollowLinks(const std::string& path);

// Whether the entry at `path` is a plain file of this user's (on Windows, any plain file: the
// folder's permissions say whose it may be), written longer ago than a save could still be under
// way: the temporary file of a save that was killed.
bool IsStaleTemp(const std::string& path);

// Whether the entry at `path` is an empty plain file of this user's (on Windows, any).
bool IsEmptyOwnFile(const std::string& path);

// Makes the directory's entries last through a crash; a directory that cannot be synced
// changes nothing.
void SyncDirectory(const std::string& dir);

// Whether FlushFileSystemOf flushes every file written to one file system in one call (syncfs);
// a flush per file costs a journal commit each, which for thousands of small files takes long.
bool FlushesFileSystemAtOnce();
FileError FlushFileSystemOf(const std::string& dir);

}  // namespace tesselo::platform::disk
