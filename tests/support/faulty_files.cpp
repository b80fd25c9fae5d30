#include "support/faulty_files.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/text_forms.h"

namespace tesselo::testing {
namespace {

using platform::FileError;

// Only '/' separates; a name without one is returned whole.
std::string BaseName(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The real file's handle, of which reading gives the first `limit` bytes before the fault;
// each reader says what the fault is.
class LimitedHandle : public platform::FileHandle {
 public:
  LimitedHandle(std::unique_ptr<platform::FileHandle> real, size_t limit, int& injected)
      : real_(std::move(real)), left_(limit), injected_(injected) {}

  FileError Size(uint64_t& size) override { return real_->Size(size); }
  FileError Identity(platform::FileIdentity& identity) override {
    return real_->Identity(identity);
  }

 protected:
  std::unique_ptr<platform::FileHandle> real_;
  size_t left_;
  int& injected_;
};

// Gives the first `limit` bytes of the file, then an I/O error.
class FailingHandle : public LimitedHandle {
 public:
  using LimitedHandle::LimitedHandle;

  // With a limit of 10 and reads of 8, the first read succeeds and leaves 2; the second delivers
  // those 2 bytes together with the I/O error. Errors of the real file are passed on uncounted.
  FileError Read(std::span<uint8_t> into, size_t& got) override {
    got = 0;
    const size_t asked = std::min(into.size(), left_);
    if (asked > 0) {
      if (FileError e = real_->Read(into.first(asked), got); e != FileError::kOk) return e;
      left_ -= got;
      // The file ended before the fault was reached: nothing to fail.
      if (got < asked) return FileError::kOk;
    }
    // The request was met within the limit; an empty request also ends here, even with nothing
    // left.
    if (got == into.size()) return FileError::kOk;
    ++injected_;
    return FileError::kIoError;
  }
};

// Gives the first `limit` bytes of the file, then runs out of memory.
class StarvedHandle : public LimitedHandle {
 public:
  using LimitedHandle::LimitedHandle;

  // What counts is the size of the request, not what the file still holds: with 2 bytes left, a
  // request for 8 throws even at the end of the file. Nothing is read from the real file in that
  // case.
  FileError Read(std::span<uint8_t> into, size_t& got) override {
    got = 0;
    if (into.size() <= left_) {
      const FileError e = real_->Read(into, got);
      left_ -= got;
      return e;
    }
    ++injected_;
    throw std::bad_alloc();
  }
};

#ifndef _WIN32
// Files may not grow beyond `limit` bytes while the object lives; the signal that would end the
// process is ignored, so the write that crosses the limit stores part of its bytes and the next
// one fails, as on a full disk.
class FileSizeLimit {
 public:
  // The signal is ignored before the limit drops, so no write can end the process in between. Only
  // the soft limit is lowered: an unprivileged process may raise it again up to the hard limit,
  // but could not restore a lowered hard limit.
  explicit FileSizeLimit(rlim_t limit) {
    if (getrlimit(RLIMIT_FSIZE, &old_) != 0) throw std::runtime_error("getrlimit failed");
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_;
    small.rlim_cur = limit;
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) throw std::runtime_error("setrlimit failed");
  }
  // The limit goes back up first, while the signal is still ignored.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*old_handler_)(int) = SIG_DFL;
};

// A full disk met by the real file system, which stores part of the bytes.
template <typename Write>
FileError WithFullDisk(size_t after_bytes, Write write) {
  // The limit holds until write has returned or thrown. It bounds the size of a file, not the
  // bytes of one write: at limit 60, a write starting at offset 50 can store 10 bytes. It covers
  // the whole process.
  FileSizeLimit limit(after_bytes);
  return write();
}
#else
// Windows has no file size limit of a process: the full disk is told at once, before the real
// file system writes anything.
template <typename Write>
FileError WithFullDisk(size_t, Write) {
  return FileError::kDiskFull;
}
#endif

}  // namespace

const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::kNone:
      return "no fault";
    case Fault::kRefusedOpen:
      return "refused open";
    case Fault::kRefusedRename:
      return "refused rename";
    case Fault::kDiskFull:
      return "disk full";
    case Fault::kReadFailsHalfway:
      return "read fails half way";
    case Fault::kDirectory:
      return "directory in place";
    case Fault::kOutOfMemory:
      return "out of memory";
  }
  return "?";
}

FaultyFiles::FaultyFiles(std::vector<std::filesystem::path> data_dirs)
    : real_(std::move(data_dirs)) {}

// The new plan replaces the old one, but injected_ runs on. A directory fault changes the disk at
// once, and a later plan does not put the file back.
void FaultyFiles::Arm(const FaultPlan& plan) {
  plan_ = plan;
  if (plan.fault != Fault::kDirectory) return;
  const std::filesystem::path target = real_.NameOnDisk(plan.name);
  std::filesystem::remove(target);
  std::filesystem::create_directory(target);
  // A file inside keeps the directory from being removed as an empty one could be.
  std::ofstream(target / "inside.txt") << "a file inside the directory\n";
}

// An empty plan name matches every file. Otherwise folders and letter case are ignored, so a plan
// for "foo.tsl" also hits "sub/FOO.TSL".
bool FaultyFiles::Hits(const std::string& name, Fault fault) const {
  if (plan_.fault != fault) return false;
  return plan_.name.empty() || platform::EqualIgnoringCase(BaseName(name), BaseName(plan_.name));
}

// A full-disk write that fits within the limit returns kOk and is not counted.
FileError FaultyFiles::Count(FileError error) {
  if (error != FileError::kOk) ++injected_;
  return error;
}

// A failed open counts only when the plan put a directory there; other errors are the real file
// system's own. Read faults count later, when the wrapped handle meets them.
FileError FaultyFiles::Opened(const std::string& name, FileError error,
                              std::unique_ptr<platform::FileHandle>& out) {
  if (error != FileError::kOk) return Hits(name, Fault::kDirectory) ? Count(error) : error;
  if (Hits(name, Fault::kReadFailsHalfway)) {
    out = std::make_unique<FailingHandle>(std::move(out), plan_.after_bytes, injected_);
  } else if (Hits(name, Fault::kOutOfMemory)) {
    out = std::make_unique<StarvedHandle>(std::move(out), plan_.after_bytes, injected_);
  }
  return error;
}

FileError FaultyFiles::OpenForReading(const std::string& name,
                                      std::unique_ptr<platform::FileHandle>& out) {
  if (Hits(name, Fault::kRefusedOpen)) return Count(FileError::kAccessDenied);
  return Opened(name, real_.OpenForReading(name, out), out);
}

FileError FaultyFiles::OpenExisting(const std::string& name,
                                    std::unique_ptr<platform::FileHandle>& out) {
  if (Hits(name, Fault::kRefusedOpen)) return Count(FileError::kAccessDenied);
  return Opened(name, real_.OpenExisting(name, out), out);
}

// A refused rename, a full disk and lack of memory do not show here, so a caller that checks first
// meets them only when it writes.
FileError FaultyFiles::CheckWritable(const std::string& name) {
  if (Hits(name, Fault::kRefusedOpen)) return Count(FileError::kAccessDenied);
  if (Hits(name, Fault::kDirectory)) return Count(real_.CheckWritable(name));
  return real_.CheckWritable(name);
}

// The writing operations call this first; kOk means only that no fault stops the write before it
// starts.
FileError FaultyFiles::WriteFault(const std::string& name) {
  if (Hits(name, Fault::kRefusedOpen) || Hits(name, Fault::kRefusedRename)) {
    // Creating the new file and renaming it over the old one both fail before the old one is
    // touched; only CheckWritable tells them apart.
    return Count(FileError::kAccessDenied);
  }
  if (Hits(name, Fault::kOutOfMemory)) {
    ++injected_;
    throw std::bad_alloc();
  }
  return FileError::kOk;
}

FileError FaultyFiles::ReplaceFile(const std::string& name, std::span<const uint8_t> bytes) {
  if (FileError e = WriteFault(name); e != FileError::kOk) return e;
  if (Hits(name, Fault::kDiskFull)) {
    return Count(WithFullDisk(plan_.after_bytes, [&] { return real_.ReplaceFile(name, bytes); }));
  }
  if (Hits(name, Fault::kDirectory)) return Count(real_.ReplaceFile(name, bytes));
  return real_.ReplaceFile(name, bytes);
}

FileError FaultyFiles::RewriteFile(const std::string& name, uint64_t at,
                                   std::span<const uint8_t> bytes) {
  if (FileError e = WriteFault(name); e != FileError::kOk) return e;
  if (Hits(name, Fault::kDiskFull)) {
    return Count(
        WithFullDisk(plan_.after_bytes, [&] { return real_.RewriteFile(name, at, bytes); }));
  }
  if (Hits(name, Fault::kDirectory)) return Count(real_.RewriteFile(name, at, bytes));
  return real_.RewriteFile(name, at, bytes);
}

FileError FaultyFiles::CreateNewFile(const std::string& name, std::span<const uint8_t> bytes) {
  if (FileError e = WriteFault(name); e != FileError::kOk) return e;
  if (Hits(name, Fault::kDiskFull)) {
    return Count(WithFullDisk(plan_.after_bytes, [&] { return real_.CreateNewFile(name, bytes); }));
  }
  return real_.CreateNewFile(name, bytes);
}

std::string FaultyFiles::NameOnDisk(const std::string& name) {
  return real_.NameOnDisk(name);
}

// The plan has no say in listings or in NameOnDisk.
platform::FileError FaultyFiles::ListDirectory(const std::string& dir,
                                               platform::DirectoryListing& out) {
  return real_.ListDirectory(dir, out);
}

// Directories get a trailing slash and no bytes, so an empty one still shows and a file turned
// into a directory makes a difference. The iterator's order is unspecified; sorting lets two
// snapshots be compared directly.
std::vector<std::pair<std::string, std::vector<uint8_t>>> SnapshotTree(
    const std::filesystem::path& root) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    std::string relative = std::filesystem::relative(entry.path(), root).string();
    if (entry.is_directory()) {
      entries.emplace_back(relative + "/", std::vector<uint8_t>{});
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    entries.emplace_back(relative, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace tesselo::testing
