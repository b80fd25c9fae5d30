// The POSIX calls that replacing a file is made of.
#include "platform/native/disk_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/files.h"
#include "platform/native/posix/posix_file_names.h"

namespace tesselo::platform {
namespace {

using file_names::FromErrno;

// How old a temporary file must be before it counts as left behind by a save that was killed;
// younger ones may belong to a save still under way in another process.
constexpr time_t kStaleTempSeconds = 600;

mode_t CreationMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

FileError WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno, "");
    }
    if (n == 0) return FileError::kDiskFull;
    done += static_cast<size_t>(n);
  }
  return FileError::kOk;
}

class FdNewFile : public disk::NewFile {
 public:
  explicit FdNewFile(int fd) : fd_(fd) {}
  ~FdNewFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  FdNewFile(const FdNewFile&) = delete;
  FdNewFile& operator=(const FdNewFile&) = delete;

  FileError Write(std::span<const uint8_t> bytes) override { return WriteAll(fd_, bytes); }

  FileError Finish(bool flush) override {
    FileError e = FileError::kOk;
    if (flush && ::fsync(fd_) != 0 && errno != EINVAL) e = FromErrno(errno, "");
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0 && e == FileError::kOk) e = FromErrno(errno, "");
    return e;
  }

 private:
  int fd_;
};

bool IsOwnPlainFile(const std::string& path, struct stat& st) {
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// Whether link() failed because the file system has no hard links (FAT, exFAT, CIFS shares)
// rather than for a reason that any other way of creating the file would meet too.
bool HasNoHardLinks(int err) {
  return err == EPERM || err == ENOTSUP || err == EOPNOTSUPP || err == ENOSYS;
}

}  // namespace

namespace disk {

Kept KeptOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return Kept{};
  return Kept{true, static_cast<uint32_t>(st.st_mode & 07777), static_cast<uint32_t>(st.st_uid),
              static_cast<uint32_t>(st.st_gid)};
}

FileError CreateTemp(const std::string& path, const std::string& dir, const Kept& kept,
                     std::unique_ptr<NewFile>& out) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return errno == EEXIST ? FileError::kAlreadyExists : FromErrno(errno, dir);
  auto fail = [&](FileError e) {
    ::close(fd);
    ::unlink(path.c_str());
    return e;
  };
  if (kept.exists && (kept.owner != ::geteuid() || kept.group != ::getegid())) {
    // Keeps the owner where allowed (only root may); a failure just leaves it ours. Before
    // fchmod, since a change of owner clears the set-id bits.
    if (::fchown(fd, kept.owner, kept.group) != 0) {
    }
  }
  if (::fchmod(fd, kept.exists ? static_cast<mode_t>(kept.mode) : CreationMode()) != 0) {
    return fail(FromErrno(errno, ""));
  }
  out = std::make_unique<FdNewFile>(fd);
  return FileError::kOk;
}

FileError Reveal(const std::string&, const Kept&) {
  return FileError::kOk;  // a leading dot hides the temporary file, and the rename drops it
}

FileError Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return FileError::kOk;
  return FromErrno(errno, file_names::Split(to).dir);
}

void Remove(const std::string& path) {
  ::unlink(path.c_str());
}

std::string FollowLinks(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string resolved(real);
  std::free(real);
  return resolved;
}

bool IsStaleTemp(const std::string& path) {
  struct stat st;
  return IsOwnPlainFile(path, st) && std::time(nullptr) - st.st_mtime > kStaleTempSeconds;
}

bool IsEmptyOwnFile(const std::string& path) {
  struct stat st;
  return IsOwnPlainFile(path, st) && st.st_size == 0;
}

void SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool FlushesFileSystemAtOnce() {
#ifdef __linux__
  return true;
#else
  return false;
#endif
}

FileError FlushFileSystemOf(const std::string& dir) {
#ifdef __linux__
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FromErrno(errno, "");
  const FileError error = ::syncfs(fd) == 0 ? FileError::kOk : FromErrno(errno, "");
  ::close(fd);
  return error;
#else
  (void)dir;
  return FileError::kOk;
#endif
}

}  // namespace disk

int HostFileSystem::HardLink(const std::string& from, const std::string& to) {
  return ::link(from.c_str(), to.c_str());
}

FileError HostFileSystem::PlaceNew(const std::string& temp, const std::string& name) {
  const std::string dir = file_names::Split(name).dir;
  // A hard link to the finished file fails, rather than replaces, when the name was taken
  // meanwhile.
  if (HardLink(temp, name) == 0) {
    ::unlink(temp.c_str());
    return FileError::kOk;
  }
  const int err = errno;
  if (err == EEXIST) return FileError::kAlreadyExists;
  if (!HasNoHardLinks(err)) return FromErrno(err, dir);
  // Without hard links: the name is taken first by an empty file of our own, which no one else
  // can then take, and the finished file is moved over it.
  const int placeholder =
      ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (placeholder < 0) return errno == EEXIST ? FileError::kAlreadyExists : FromErrno(errno, dir);
  ::close(placeholder);
  if (FileError e = Rename(temp, name); e != FileError::kOk) {
    ::unlink(name.c_str());
    return e;
  }
  return FileError::kOk;
}

FileError HostFileSystem::SetAside(const std::string& target, const std::string& aside,
                                   bool& moved) {
  moved = false;
  // A second name of another user's file may be one that we cannot remove again (in a sticky
  // directory, as /tmp is); such a file is moved aside instead, which fails at once where it
  // may not be replaced.
  struct stat st;
  const bool ours = ::stat(target.c_str(), &st) == 0 && st.st_uid == ::geteuid();
  if (ours) {
    if (HardLink(target, aside) == 0) return FileError::kOk;
    const int err = errno;
    if (err == EEXIST) return FileError::kAlreadyExists;
    if (!HasNoHardLinks(err)) return FromErrno(err, file_names::Split(aside).dir);
  }
  if (file_names::Exists(aside)) return FileError::kAlreadyExists;
  if (FileError e = Rename(target, aside); e != FileError::kOk) return e;
  moved = true;
  return FileError::kOk;
}

}  // namespace tesselo::platform
