/*
 * Keeps two flat directories as maps from name to shared, constant bytes: files_, which the writes
 * change, and shipped_, which the constructor fills. A lookup rejects bad names and folder parts,
 * then Find settles the spelling and Open wraps the entry's bytes in a handle. ReplaceFile,
 * RewriteFile and CreateNewFile pass CheckWritable first and end in Store, which puts a new vector
 * under a fresh id. Put, Remove and Bytes skip both the checks and the spelling match.
 */
#include "platform/memory_file_system.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace tesselo::platform {
namespace {

// The two places of files, as the identities of their files tell them apart.
constexpr uint64_t kCurrentDevice = 1;
constexpr uint64_t kShippedDevice = 2;

bool IsBadName(const std::string& name) {
  return name.empty() || name.find('\0') != std::string::npos;
}

// The directory has no folders: a name with a folder part names none of its files.
bool HasFolderPart(const std::string& name) {
  return name.find('/') != std::string::npos;
}

}  // namespace

FileError BytesHandle::Read(std::span<uint8_t> into, size_t& got) {
  // The end of the file shows as `got` 0 with kOk: 10 bytes read in blocks of 4 give 4, 4, 2, then
  // 0. `at_` never passes the size, so the subtraction cannot wrap.
  got = std::min(into.size(), bytes_.size() - at_);
  std::copy_n(bytes_.begin() + static_cast<long>(at_), got, into.begin());
  at_ += got;
  return FileError::kOk;
}

FileError BytesHandle::Size(uint64_t& size) {
  size = bytes_.size();
  return FileError::kOk;
}

FileError BytesHandle::Identity(FileIdentity& identity) {
  identity = identity_;
  return FileError::kOk;
}

// A handle that holds the bytes it reads, so that they live as long as it does.
class HeldBytesHandle : public BytesHandle {
 public:
  // The base is built before the member, so it takes its span while `bytes` is still set. The move
  // then hands over ownership without relocating the vector, which keeps the span valid.
  HeldBytesHandle(std::shared_ptr<const std::vector<uint8_t>> bytes, FileIdentity identity)
      : BytesHandle(*bytes, identity), bytes_(std::move(bytes)) {}

 private:
  std::shared_ptr<const std::vector<uint8_t>> bytes_;
};

MemoryFileSystem::MemoryFileSystem(std::vector<ShippedFile> shipped) {
  for (ShippedFile& file : shipped) {
    // The bytes are copied, and a name given twice keeps the later entry.
    shipped_[std::move(file.name)] = {
        std::make_shared<const std::vector<uint8_t>>(file.bytes.begin(), file.bytes.end()),
        next_id_++};
  }
}

void MemoryFileSystem::Put(const std::string& name, std::span<const uint8_t> bytes) {
  // A fresh id even for a name already present, so handles opened before and after the change
  // report different identities.
  files_[name] = {std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end()),
                  next_id_++};
}

void MemoryFileSystem::Remove(const std::string& name) {
  files_.erase(name);
}

const std::vector<uint8_t>* MemoryFileSystem::Bytes(const std::string& name) const {
  const auto found = files_.find(name);
  // The pointer belongs to the entry: a later write or Remove of this name may free the vector, so
  // don't keep it past one.
  return found == files_.end() ? nullptr : found->second.bytes.get();
}

std::vector<std::string> MemoryFileSystem::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : files_) names.push_back(name);
  return names;
}

MemoryFileSystem::Directory::const_iterator MemoryFileSystem::Find(const Directory& dir,
                                                                   const std::string& name) {
  // Trying the exact key first spares building a listing, and lets two files whose names differ
  // only in letter case each be reached by their own spelling.
  if (const auto exact = dir.find(name); exact != dir.end()) return exact;
  std::vector<std::string> names;
  for (const auto& [entry_name, entry] : dir) names.push_back(entry_name);
  const std::optional<std::string> found = DirectoryListing("", std::move(names)).Find(name);
  return found ? dir.find(*found) : dir.end();
}

FileError MemoryFileSystem::Open(const Directory& dir, Directory::const_iterator found,
                                 uint64_t device, std::unique_ptr<FileHandle>& out) {
  // `out` is left as it was here, which lets OpenForReading try the second directory with the same
  // variable.
  if (found == dir.end()) return FileError::kNotFound;
  out = std::make_unique<HeldBytesHandle>(found->second.bytes,
                                          FileIdentity{device, found->second.id});
  return FileError::kOk;
}

FileError MemoryFileSystem::OpenForReading(const std::string& name,
                                           std::unique_ptr<FileHandle>& out) {
  if (IsBadName(name)) return FileError::kBadName;
  if (HasFolderPart(name)) return FileError::kPathNotFound;
  // With the name already checked, this can fail only with kNotFound, so a file in files_ hides
  // the shipped one and the shipped lookup's result is the final answer.
  if (Open(files_, Find(files_, name), kCurrentDevice, out) == FileError::kOk) {
    return FileError::kOk;
  }
  return Open(shipped_, Find(shipped_, name), kShippedDevice, out);
}

FileError MemoryFileSystem::OpenShipped(const std::string& name, std::unique_ptr<FileHandle>& out) {
  if (IsBadName(name)) return FileError::kBadName;
  if (HasFolderPart(name)) return FileError::kPathNotFound;
  return Open(shipped_, Find(shipped_, name), kShippedDevice, out);
}

FileError MemoryFileSystem::OpenExisting(const std::string& name,
                                         std::unique_ptr<FileHandle>& out) {
  if (IsBadName(name)) return FileError::kBadName;
  if (HasFolderPart(name)) return FileError::kPathNotFound;
  return Open(files_, Find(files_, name), kCurrentDevice, out);
}

FileError MemoryFileSystem::CheckWritable(const std::string& name) {
  // The limit counts bytes: 255 pass, 256 fail. An overlong name with a folder part gives
  // kBadName, since this test comes first.
  if (IsBadName(name) || name.size() > MemoryFileSystem::kLongestName) return FileError::kBadName;
  if (HasFolderPart(name)) return FileError::kPathNotFound;
  return FileError::kOk;
}

void MemoryFileSystem::Store(const std::string& name, std::vector<uint8_t> bytes) {
  const auto found = Find(files_, name);
  // Taking the existing key makes a save under another matching spelling replace that file instead
  // of adding a second one beside it.
  const std::string stored = found == files_.end() ? name : found->first;
  files_[stored] = {std::make_shared<const std::vector<uint8_t>>(std::move(bytes)), next_id_++};
}

FileError MemoryFileSystem::ReplaceFile(const std::string& name, std::span<const uint8_t> bytes) {
  if (FileError e = CheckWritable(name); e != FileError::kOk) return e;
  Store(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return FileError::kOk;
}

FileError MemoryFileSystem::RewriteFile(const std::string& name, uint64_t at,
                                        std::span<const uint8_t> bytes) {
  if (FileError e = CheckWritable(name); e != FileError::kOk) return e;
  const auto found = Find(files_, name);
  std::vector<uint8_t> result;
  if (found != files_.end()) {
    // The old bytes up to `at`, the new ones right after them (where the file ended before
    // `at`, that is its end), then what is left of the old ones beyond the new.
    const std::vector<uint8_t>& old = *found->second.bytes;
    // The minimum is taken in 64 bits before the cast, so a huge `at` cannot be cut down to a
    // small offset where size_t is narrower.
    const size_t head = static_cast<size_t>(std::min<uint64_t>(at, old.size()));
    result.assign(old.begin(), old.begin() + static_cast<long>(head));
    result.insert(result.end(), bytes.begin(), bytes.end());
    // With 10 old bytes, `at` 4 and 3 new ones, head is 4 and old bytes 7 to 9 follow, 10 in all.
    // With `at` 12, head is 10, no tail is added and the result has 13 bytes, without a gap.
    if (head == at && head + bytes.size() < old.size()) {
      result.insert(result.end(), old.begin() + static_cast<long>(head + bytes.size()), old.end());
    }
  } else {
    // Without an old file `at` plays no part: the new bytes become the whole file.
    result.assign(bytes.begin(), bytes.end());
  }
  Store(name, std::move(result));
  return FileError::kOk;
}

FileError MemoryFileSystem::CreateNewFile(const std::string& name, std::span<const uint8_t> bytes) {
  if (FileError e = CheckWritable(name); e != FileError::kOk) return e;
  // Only files_ counts, so a file may be created under a shipped file's name and then hides it
  // from OpenForReading.
  if (Find(files_, name) != files_.end()) return FileError::kAlreadyExists;
  Store(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return FileError::kOk;
}

std::string MemoryFileSystem::NameOnDisk(const std::string& name) {
  if (IsBadName(name) || HasFolderPart(name)) return name;
  const auto found = Find(files_, name);
  return found == files_.end() ? name : found->first;
}

bool MemoryFileSystem::Exists(const std::string& name) {
  // Shipped files don't count: OpenForReading may succeed on a name for which this is false.
  return !IsBadName(name) && !HasFolderPart(name) && Find(files_, name) != files_.end();
}

FileError MemoryFileSystem::ListDirectory(const std::string& dir, DirectoryListing& out) {
  if (!dir.empty()) return FileError::kPathNotFound;
  out = DirectoryListing("", Names());
  return FileError::kOk;
}

}  // namespace tesselo::platform
