/*
 * Turns a DOS-like name into a real path, opens plain files for reading and maps errno values to
 * FileError. FindOnDisk tries the exact name first and a case-folded match second. OpenPlainFile
 * reports its failed calls through FromErrno, which may look at the disk again to judge a missing
 * directory. No state is kept between calls.
 */
#include "platform/posix/file_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/text_forms.h"

namespace tesselo::platform::file_names {
namespace {

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Joining the two parts gives the name back: "games/a.bas" splits into "games/" and "a.bas", and
// "games/" leaves an empty base.
SplitName Split(const std::string& name) {
  size_t slash = name.rfind('/');
  if (slash == std::string::npos) return {"", name};
  return {name.substr(0, slash + 1), name.substr(slash + 1)};
}

// A NUL inside the name would cut it short at c_str(), so another file would be meant.
bool IsBadName(const std::string& name) {
  return name.empty() || name.find('\0') != std::string::npos;
}

FileError OpenPlainFile(const std::string& path, const std::string& dir, int& fd) {
  struct stat st;
  // A failed stat is passed over here; open then decides and supplies the errno.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return FileError::kNotAFile;
  fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return FromErrno(errno, dir);
  FileError refused = FileError::kOk;
  if (::fstat(fd, &st) != 0) {
    refused = FromErrno(errno, "");
  } else if (!S_ISREG(st.st_mode)) {
    refused = FileError::kNotAFile;
  }
  if (refused != FileError::kOk) {
    ::close(fd);
    // The closed number must not reach the caller, since the system may reuse it for another file.
    fd = -1;
    return refused;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return FileError::kOk;
}

// lstat does not follow links, so a dangling link counts as existing.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::string FindOnDisk(const std::string& prefix, const std::string& name) {
  std::string exact = prefix + name;
  if (Exists(exact)) return exact;
  SplitName parts = Split(name);
  if (parts.base.empty()) return exact;

  std::string dir = prefix + parts.dir;
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(dir.empty() ? "." : dir.c_str()),
                                              ::closedir);
  if (!listing) return exact;
  // Several entries may differ from the name only in case; the smallest wins, so the choice
  // does not depend on the order of the directory.
  const std::string folded = FoldCase(parts.base);
  std::string best;
  while (const dirent* entry = ::readdir(listing.get())) {
    // Names compare byte by byte: for "game.bas", "GAME.BAS" wins over "Game.bas" because 'A'
    // sorts before 'a'.
    if (FoldCase(entry->d_name) == folded && (best.empty() || entry->d_name < best)) {
      best = entry->d_name;
    }
  }
  return best.empty() ? exact : dir + best;
}

FileError FromErrno(int err, const std::string& dir) {
  switch (err) {
    case ENOENT:
      // ENOENT alone does not say which part is missing, so the directory is checked.
      return (dir.empty() || IsDirectory(dir)) ? FileError::kNotFound : FileError::kPathNotFound;
    case ENOTDIR:
      return FileError::kPathNotFound;
    case EISDIR:
    case ENXIO:
      return FileError::kNotAFile;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return FileError::kAccessDenied;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return FileError::kBadName;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FileError::kDiskFull;
    case EMFILE:
    case ENFILE:
      return FileError::kTooManyFiles;
    default:
      return FileError::kIoError;
  }
}

}  // namespace tesselo::platform::file_names
