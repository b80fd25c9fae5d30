// The host file system's methods that each system's name lookup serves alike.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/native/disk_file_names.h"

namespace tesselo::platform {
namespace {

// Opens `name` under `prefix` (empty for the current directory) with the case rule.
FileError OpenUnder(const std::string& prefix, const std::string& name,
                    std::unique_ptr<FileHandle>& out) {
  return file_names::OpenFoundFile(file_names::FindOnDisk(prefix, name),
                                   prefix + file_names::Split(name).dir, out);
}

bool IsMissing(FileError e) {
  return e == FileError::kNotFound || e == FileError::kPathNotFound;
}

}  // namespace

FileError HostFileSystem::OpenForReading(const std::string& name,
                                         std::unique_ptr<FileHandle>& out) {
  if (file_names::IsBadName(name)) return FileError::kBadName;
  FileError here =
      file_names::OpenFoundFile(FindForReading(name), file_names::Split(name).dir, out);
  if (!IsMissing(here) || file_names::IsRooted(name)) return here;
  // The data directories only stand in for files the current directory lacks; whatever goes
  // wrong there, the answer is the current directory's.
  for (const auto& dir : data_dirs_) {
    if (OpenUnder(file_names::DirectoryPrefix(dir), name, out) == FileError::kOk) {
      return FileError::kOk;
    }
  }
  return here;
}

FileError HostFileSystem::OpenShipped(const std::string& name, std::unique_ptr<FileHandle>& out) {
  if (file_names::IsBadName(name)) return FileError::kBadName;
  FileError first = FileError::kNotFound;
  for (const auto& dir : data_dirs_) {
    const FileError e = OpenUnder(file_names::DirectoryPrefix(dir), name, out);
    if (e == FileError::kOk) return e;
    if (first == FileError::kNotFound) first = e;
  }
  return first;
}

FileError HostFileSystem::OpenExisting(const std::string& name, std::unique_ptr<FileHandle>& out) {
  if (file_names::IsBadName(name)) return FileError::kBadName;
  return OpenUnder("", name, out);
}

FileError HostFileSystem::CheckWritable(const std::string& name) {
  if (file_names::IsBadName(name)) return FileError::kBadName;
  return file_names::CheckWritableTarget(name, file_names::FindOnDisk("", name));
}

FileError HostFileSystem::ListDirectory(const std::string& dir, DirectoryListing& out) {
  std::vector<std::string> names;
  if (FileError e = file_names::ReadDirectory(dir, names); e != FileError::kOk) return e;
  out = DirectoryListing(dir, std::move(names));
  return FileError::kOk;
}

std::string HostFileSystem::NameOnDisk(const std::string& name) {
  if (file_names::IsBadName(name)) return name;
  return file_names::FindOnDisk("", name);
}

void HostFileSystem::HoldListing() {
  listing_held_ = true;
}

void HostFileSystem::ReleaseListing() {
  listing_held_ = false;
  held_listing_.reset();
}

std::string HostFileSystem::FindForReading(const std::string& name) {
  if (!listing_held_ || !file_names::Split(name).dir.empty()) {
    return file_names::FindOnDisk("", name);
  }
  if (!held_listing_) {
    // A directory that cannot be read leaves the names as given, as FindOnDisk does.
    DirectoryListing listing;
    if (ListDirectory("", listing) != FileError::kOk) listing = DirectoryListing();
    held_listing_ = std::move(listing);
  }
  return held_listing_->Find(name).value_or(name);
}

bool HostFileSystem::Exists(const std::string& name) {
  if (file_names::IsBadName(name)) return false;
  return file_names::Exists(file_names::FindOnDisk("", name));
}

}  // namespace tesselo::platform
