// Replacing a file so that a crash or a full disk never leaves half of it behind.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <functional>

#include "platform/posix/file_names.h"
#include "platform/files.h"

namespace tesselo::platform {
namespace {

using file_names::FromErrno;

// Room left in the temporary name for the dot, ".tmp" and the six random letters.
constexpr size_t kTempBaseMax = 200;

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

void SyncDirectory(const std::string& dir) {
  // The file is in place once renamed; a directory that cannot be synced changes nothing.
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A link stays a link: the file it leads to is the one replaced (a user's game.bas may well be
// a link into another folder). A dangling link is replaced like a file.
std::string FollowLinks(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string resolved(real);
  std::free(real);
  return resolved;
}

// How old a temporary file must be before it counts as left behind by a save that was killed;
// younger ones may belong to a save still under way in another process.
constexpr time_t kStaleTempSeconds = 600;

bool IsTempNameFor(const std::string& entry, const std::string& prefix) {
  if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  for (size_t i = prefix.size(); i < entry.size(); ++i) {
    const char c = entry[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
      return false;
    }
  }
  return true;
}

// A save that was killed half way leaves its temporary file; the next save of that file
// clears such leftovers away.
void RemoveStaleTemps(const file_names::SplitName& parts, const std::string& prefix) {
  DIR* dir = ::opendir(parts.DirPath().c_str());
  if (dir == nullptr) return;
  const time_t now = std::time(nullptr);
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!IsTempNameFor(name, prefix)) continue;
    const std::string path = parts.dir + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        now - st.st_mtime > kStaleTempSeconds) {
      ::unlink(path.c_str());
    }
  }
  ::closedir(dir);
}

// Writes a temporary file beside `target` with `fill`, flushed to disk, with the mode and owner
// of `old` (when there is one), then hands it to `place`, which puts it where it belongs. On any
// failure the temporary file is gone and nothing else has changed.
FileError WriteThroughTemp(const std::string& target, const struct stat* old,
                           const std::function<FileError(int fd)>& fill,
                           const std::function<int(const std::string& temp)>& place) {
  const file_names::SplitName parts = file_names::Split(target);
  const mode_t mode = old != nullptr ? (old->st_mode & 07777) : CreationMode();

  const std::string temp_prefix = "." + parts.base.substr(0, kTempBaseMax) + ".tmp";
  RemoveStaleTemps(parts, temp_prefix);
  std::string temp = parts.dir + temp_prefix + "XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return FromErrno(errno, parts.dir);

  auto fail = [&](FileError e) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return e;
  };
  if (old != nullptr && (old->st_uid != ::geteuid() || old->st_gid != ::getegid())) {
    // Keeps the owner where allowed (only root may); a failure just leaves it ours. Before
    // fchmod, since a change of owner clears the set-id bits.
    if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
    }
  }
  if (::fchmod(fd, mode) != 0) return fail(FromErrno(errno, ""));
  if (FileError e = fill(fd); e != FileError::kOk) return fail(e);
  if (::fsync(fd) != 0 && errno != EINVAL) return fail(FromErrno(errno, ""));
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail(FromErrno(errno, ""));
  if (place(temp) != 0) {
    const int err = errno;
    return fail(err == EEXIST ? FileError::kAlreadyExists : FromErrno(err, parts.dir));
  }
  SyncDirectory(parts.DirPath());
  return FileError::kOk;
}

// Replaces the file `name` leads to with what `fill` writes.
FileError ReplaceWith(HostFileSystem& files, const std::string& name,
                      const std::function<FileError(int fd)>& fill) {
  if (FileError e = files.CheckWritable(name); e != FileError::kOk) return e;
  const std::string target = FollowLinks(file_names::FindOnDisk("", name));
  struct stat old;
  const bool had_old = ::stat(target.c_str(), &old) == 0;
  return WriteThroughTemp(target, had_old ? &old : nullptr, fill, [&](const std::string& temp) {
    return ::rename(temp.c_str(), target.c_str());
  });
}

// Copies up to `count` bytes from `from` to `to` (all that is left with kAll); `copied` tells
// how many there were.
constexpr uint64_t kAll = ~uint64_t{0};

FileError CopyBytes(int from, int to, uint64_t count, uint64_t& copied) {
  std::array<uint8_t, 64 * 1024> chunk;
  copied = 0;
  while (copied < count) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(chunk.size(), count - copied));
    const ssize_t n = ::read(from, chunk.data(), want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno, "");
    }
    if (n == 0) break;
    if (FileError e = WriteAll(to, std::span(chunk).first(static_cast<size_t>(n)));
        e != FileError::kOk) {
      return e;
    }
    copied += static_cast<uint64_t>(n);
  }
  return FileError::kOk;
}

// Skips up to `count` bytes of `from`.
FileError SkipBytes(int from, uint64_t count) {
  if (::lseek(from, static_cast<off_t>(count), SEEK_CUR) < 0) return FromErrno(errno, "");
  return FileError::kOk;
}

}  // namespace

FileError HostFileSystem::ReplaceFile(const std::string& name, std::span<const uint8_t> bytes) {
  return ReplaceWith(*this, name, [&](int fd) { return WriteAll(fd, bytes); });
}

FileError HostFileSystem::RewriteFile(const std::string& name, uint64_t at,
                                      std::span<const uint8_t> bytes) {
  int old = -1;
  if (file_names::IsBadName(name)) return FileError::kBadName;
  if (FileError e = file_names::OpenPlainFile(file_names::FindOnDisk("", name),
                                              file_names::Split(name).dir, old);
      e != FileError::kOk && e != FileError::kNotFound) {
    return e;
  }
  const FileError result = ReplaceWith(*this, name, [&](int fd) {
    if (old < 0) return WriteAll(fd, bytes);
    uint64_t copied = 0;
    if (FileError e = CopyBytes(old, fd, at, copied); e != FileError::kOk) return e;
    if (FileError e = WriteAll(fd, bytes); e != FileError::kOk) return e;
    if (copied < at) return FileError::kOk;  // the file ended before `at`
    if (FileError e = SkipBytes(old, bytes.size()); e != FileError::kOk) return e;
    return CopyBytes(old, fd, kAll, copied);
  });
  if (old >= 0) ::close(old);
  return result;
}

FileError HostFileSystem::CreateNewFile(const std::string& name, std::span<const uint8_t> bytes) {
  if (FileError e = CheckWritable(name); e != FileError::kOk) return e;
  // Taken: an entry of the name itself (of any kind, a dangling link too), or of the name in
  // another letter case, which is the same file here.
  if (file_names::Exists(file_names::FindOnDisk("", name))) return FileError::kAlreadyExists;
  // A hard link to the finished file fails, rather than replaces, when the name was taken
  // meanwhile.
  return WriteThroughTemp(
      name, nullptr, [&](int fd) { return WriteAll(fd, bytes); },
      [&](const std::string& temp) {
        const int linked = ::link(temp.c_str(), name.c_str());
        const int err = errno;
        ::unlink(temp.c_str());
        errno = err;
        return linked;
      });
}

}  // namespace tesselo::platform
