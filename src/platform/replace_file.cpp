// Replacing a file so that a crash or a full disk never leaves half of it behind.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "platform/file_names.h"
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

}  // namespace

FileError HostFileSystem::ReplaceFile(const std::string& name, std::span<const uint8_t> bytes) {
  if (FileError e = CheckWritable(name); e != FileError::kOk) return e;
  const std::string target = FollowLinks(file_names::FindOnDisk("", name));
  const file_names::SplitName parts = file_names::Split(target);

  struct stat old;
  bool had_old = ::stat(target.c_str(), &old) == 0;
  mode_t mode = had_old ? (old.st_mode & 07777) : CreationMode();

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
  if (had_old && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
    // Keeps the owner where allowed (only root may); a failure just leaves it ours. Before
    // fchmod, since a change of owner clears the set-id bits.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    }
  }
  if (::fchmod(fd, mode) != 0) return fail(FromErrno(errno, ""));
  if (FileError e = WriteAll(fd, bytes); e != FileError::kOk) return fail(e);
  if (::fsync(fd) != 0 && errno != EINVAL) return fail(FromErrno(errno, ""));
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail(FromErrno(errno, ""));
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail(FromErrno(errno, parts.dir));
  SyncDirectory(parts.DirPath());
  return FileError::kOk;
}

}  // namespace tesselo::platform
