// Replacing a file so that a crash or a full disk never leaves half of it behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/files.h"
#include "platform/native/posix/posix_file_names.h"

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
// clears such leftovers away. `names` are the entries of the file's directory.
void RemoveStaleTemps(const file_names::SplitName& parts, const std::string& prefix,
                      const std::vector<std::string>& names) {
  const time_t now = std::time(nullptr);
  for (const std::string& name : names) {
    if (!IsTempNameFor(name, prefix)) continue;
    const std::string path = parts.dir + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        now - st.st_mtime > kStaleTempSeconds) {
      ::unlink(path.c_str());
    }
  }
}

std::string TempPrefix(const std::string& base) {
  return "." + base.substr(0, kTempBaseMax) + ".tmp";
}

// Writes a temporary file beside `target` with `fill`, with the mode and owner of `old` (when
// there is one), flushed to disk unless `flush` is false (for a caller that flushes many at
// once); `temp` is its name. On failure no temporary file is left.
FileError WriteTemp(const std::string& target, const struct stat* old,
                    const std::function<FileError(int fd)>& fill, bool flush, std::string& temp) {
  const file_names::SplitName parts = file_names::Split(target);
  const mode_t mode = old != nullptr ? (old->st_mode & 07777) : CreationMode();
  temp = parts.dir + TempPrefix(parts.base) + "XXXXXX";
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
  if (flush && ::fsync(fd) != 0 && errno != EINVAL) return fail(FromErrno(errno, ""));
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail(FromErrno(errno, ""));
  return FileError::kOk;
}

// Writes a temporary file beside `target` with `fill`, flushed to disk, with the mode and owner
// of `old` (when there is one), then hands it to `place`, which puts it where it belongs. On any
// failure the temporary file is gone and nothing else has changed.
FileError WriteThroughTemp(const std::string& target, const struct stat* old,
                           const std::function<FileError(int fd)>& fill,
                           const std::function<FileError(const std::string& temp)>& place) {
  const file_names::SplitName parts = file_names::Split(target);
  std::vector<std::string> names;
  if (file_names::ReadDirectory(parts.dir, names) == FileError::kOk) {
    RemoveStaleTemps(parts, TempPrefix(parts.base), names);
  }
  std::string temp;
  if (FileError e = WriteTemp(target, old, fill, true, temp); e != FileError::kOk) return e;
  if (FileError e = place(temp); e != FileError::kOk) {
    ::unlink(temp.c_str());
    return e;
  }
  SyncDirectory(parts.DirPath());
  return FileError::kOk;
}

FileError RenameOver(const std::string& temp, const std::string& target) {
  if (::rename(temp.c_str(), target.c_str()) == 0) return FileError::kOk;
  return FromErrno(errno, file_names::Split(target).dir);
}

// The file a name refers to and what replacing it must keep.
struct Target {
  std::string path;  // links followed
  struct stat old;
  bool had_old = false;
};

// Checks that the file at `found` (the on-disk path `name` refers to) may be replaced.
FileError TargetAt(const std::string& name, const std::string& found, Target& target) {
  if (FileError e = file_names::CheckWritableTarget(name, found); e != FileError::kOk) return e;
  target.path = FollowLinks(found);
  target.had_old = ::stat(target.path.c_str(), &target.old) == 0;
  return FileError::kOk;
}

// Replaces the file `name` leads to with what `fill` writes.
FileError ReplaceWith(const std::string& name, const std::function<FileError(int fd)>& fill) {
  if (file_names::IsBadName(name)) return FileError::kBadName;
  Target target;
  if (FileError e = TargetAt(name, file_names::FindOnDisk("", name), target); e != FileError::kOk) {
    return e;
  }
  return WriteThroughTemp(target.path, target.had_old ? &target.old : nullptr, fill,
                          [&](const std::string& temp) { return RenameOver(temp, target.path); });
}

// Whether the system flushes every file written to one file system in one call (syncfs); a
// flush per file costs a journal commit each, which for thousands of small files takes long.
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
constexpr bool kFlushesFileSystemAtOnce = true;
#else
constexpr bool kFlushesFileSystemAtOnce = false;
#endif

// Flushes the file system of `dir` where kFlushesFileSystemAtOnce.
FileError FlushFileSystemOf(const std::string& dir) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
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
  return ReplaceWith(name, [&](int fd) { return WriteAll(fd, bytes); });
}

FileError HostFileSystem::ReplaceFiles(const DirectoryListing& listing,
                                       std::span<const FileToWrite> files, size_t& written) {
  written = 0;
  const file_names::SplitName dir{listing.dir(), ""};
  // The leftovers of killed saves of these files, cleared away once from the one listing.
  std::unordered_set<std::string> prefixes;
  for (const FileToWrite& file : files) {
    const file_names::SplitName parts = file_names::Split(file.name);
    prefixes.insert(TempPrefix(listing.Find(parts.base).value_or(parts.base)));
  }
  for (const std::string& name : listing.names()) {
    const std::string prefix = name.size() > 6 ? name.substr(0, name.size() - 6) : "";
    if (prefixes.count(prefix) != 0) RemoveStaleTemps(dir, prefix, {name});
  }

  // Every file is written to its temporary file first and all are flushed together; only then
  // are they renamed into place, so a failure before that replaces nothing.
  struct Written {
    std::string temp, target;
  };
  std::vector<Written> temps;
  temps.reserve(files.size());
  auto fail = [&](FileError e, size_t from) {
    for (size_t i = from; i < temps.size(); ++i) ::unlink(temps[i].temp.c_str());
    return e;
  };
  for (const FileToWrite& file : files) {
    if (file_names::IsBadName(file.name)) return fail(FileError::kBadName, 0);
    const file_names::SplitName parts = file_names::Split(file.name);
    Target target;
    if (FileError e =
            TargetAt(file.name, parts.dir + listing.Find(parts.base).value_or(parts.base), target);
        e != FileError::kOk) {
      return fail(e, 0);
    }
    // A link out of the directory leads to a file the one flush may not reach.
    const bool elsewhere = file_names::Split(target.path).dir != parts.dir;
    std::string temp;
    if (FileError e = WriteTemp(
            target.path, target.had_old ? &target.old : nullptr,
            [&](int fd) { return WriteAll(fd, file.bytes); },
            !kFlushesFileSystemAtOnce || elsewhere, temp);
        e != FileError::kOk) {
      return fail(e, 0);
    }
    temps.push_back(Written{temp, target.path});
  }
  if (kFlushesFileSystemAtOnce) {
    if (FileError e = FlushFileSystemOf(dir.DirPath()); e != FileError::kOk) return fail(e, 0);
  }
  for (const Written& w : temps) {
    if (FileError e = RenameOver(w.temp, w.target); e != FileError::kOk) {
      return fail(e, written);
    }
    ++written;
  }
  SyncDirectory(dir.DirPath());
  return FileError::kOk;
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
  const FileError result = ReplaceWith(name, [&](int fd) {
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

// Whether link() failed because the file system has no hard links (FAT, exFAT, CIFS shares)
// rather than for a reason that any other way of creating the file would meet too.
bool HasNoHardLinks(int err) {
  return err == EPERM || err == ENOTSUP || err == EOPNOTSUPP || err == ENOSYS;
}

int HostFileSystem::HardLink(const std::string& from, const std::string& to) {
  return ::link(from.c_str(), to.c_str());
}

FileError HostFileSystem::CreateNewFile(const std::string& name, std::span<const uint8_t> bytes) {
  if (FileError e = CheckWritable(name); e != FileError::kOk) return e;
  // Taken: an entry of the name itself (of any kind, a dangling link too), or of the name in
  // another letter case, which is the same file here.
  if (file_names::Exists(file_names::FindOnDisk("", name))) return FileError::kAlreadyExists;
  const std::string dir = file_names::Split(name).dir;
  return WriteThroughTemp(
      name, nullptr, [&](int fd) { return WriteAll(fd, bytes); },
      [&](const std::string& temp) {
        // A hard link to the finished file fails, rather than replaces, when the name was taken
        // meanwhile.
        if (HardLink(temp, name) == 0) {
          ::unlink(temp.c_str());
          return FileError::kOk;
        }
        const int err = errno;
        if (err == EEXIST) return FileError::kAlreadyExists;
        if (!HasNoHardLinks(err)) return FromErrno(err, dir);
        // Without hard links: the name is taken first by an empty file of our own, which no one
        // else can then take, and the finished file is renamed over it.
        const int placeholder =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (placeholder < 0) {
          return errno == EEXIST ? FileError::kAlreadyExists : FromErrno(errno, dir);
        }
        ::close(placeholder);
        if (::rename(temp.c_str(), name.c_str()) != 0) {
          const FileError e = FromErrno(errno, dir);
          ::unlink(name.c_str());
          return e;
        }
        return FileError::kOk;
      });
}

}  // namespace tesselo::platform
