// The host file system's methods that each system's name lookup serves alike.
#include <string>
#include <utility>
#include <vector>

#include "platform/file_names.h"
#include "platform/files.h"

namespace tesselo::platform {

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

// Says nothing about whether a file was found: a bad name, like one without a match, comes back as
// given.
std::string HostFileSystem::NameOnDisk(const std::string& name) {
  if (file_names::IsBadName(name)) return name;
  return file_names::FindOnDisk("", name);
}

// Only sets the flag; the first FindForReading that needs the listing reads the directory, and
// later lookups share that one result.
void HostFileSystem::HoldListing() {
  listing_held_ = true;
}

void HostFileSystem::ReleaseListing() {
  listing_held_ = false;
  // Without this, the next hold would answer from the old listing and miss entries added since.
  held_listing_.reset();
}

std::string HostFileSystem::FindForReading(const std::string& name) {
  // The held listing covers just the current directory, so a name with a directory part is looked
  // up on disk even during a hold.
  if (!listing_held_ || !file_names::Split(name).dir.empty()) {
    return file_names::FindOnDisk("", name);
  }
  if (!held_listing_) {
    // A directory that cannot be read leaves the names as given, as FindOnDisk does.
    DirectoryListing listing;
    if (ListDirectory("", listing) != FileError::kOk) listing = DirectoryListing();
    // Set after a failed read too, so the read is not retried during this hold.
    held_listing_ = std::move(listing);
  }
  return held_listing_->Find(name).value_or(name);
}

bool HostFileSystem::Exists(const std::string& name) {
  if (file_names::IsBadName(name)) return false;
  return file_names::Exists(file_names::FindOnDisk("", name));
}

}  // namespace tesselo::platform
