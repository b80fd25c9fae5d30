/*
 * Looks up names on a POSIX disk, checks whether they may be opened or replaced, and maps errno
 * values to FileError. A lookup tries the exact spelling first and reads the directory only when
 * that is missing. No state is kept between calls, so an answer can be out of date by the time the
 * caller acts on it.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

#include "platform/native/posix/posix_file_names.h"
#include "platform/path_text.h"

namespace tesselo::platform::file_names {
namespace {

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

SplitName Split(const std::string& name) {
  const size_t leaf = LeafStart(name, PathStyle::kPosix);
  return {name.substr(0, leaf), name.substr(leaf)};
}

// c_str() ends at the first NUL, so a name with one inside would reach the system cut short and
// mean another file.
bool IsBadName(const std::string& name) {
  return name.empty() || name.find('\0') != std::string::npos;
}

FileError OpenPlainFile(const std::string& path, const std::string& dir, int& fd) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return FileError::kNotAFile;
  // O_NOCTTY keeps a terminal from becoming the controlling one. O_NONBLOCK serves the open alone
  // and is taken off again once the file proves plain.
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
    // The system may hand the closed number out again, so the caller must not keep it.
    fd = -1;
    return refused;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return FileError::kOk;
}

bool IsRooted(const std::string& name) {
  return !name.empty() && name.front() == '/';
}

// Links are not followed, so a dangling link counts as existing.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::string FindOnDisk(const std::string& prefix, const std::string& name) {
  std::string exact = prefix + name;
  if (Exists(exact)) return exact;
  SplitName parts = Split(name);
  if (parts.base.empty()) return exact;

  const std::string dir = prefix + parts.dir;
  std::vector<std::string> names;
  if (ReadDirectory(dir, names) != FileError::kOk) return exact;
  // Only the last part is searched for; the directory part is used as written. Without a match the
  // exact path comes back, which suits a file yet to be made.
  const std::optional<std::string> found = DirectoryListing(dir, std::move(names)).Find(parts.base);
  return found ? dir + *found : exact;
}

FileError ReadDirectory(const std::string& dir, std::vector<std::string>& names) {
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(dir.empty() ? "." : dir.c_str()),
                                              ::closedir);
  if (!listing) return FromErrno(errno, dir);
  names.clear();
  // readdir returns null both at the end and on an error. Clearing errno before each call lets the
  // check after the loop tell them apart.
  errno = 0;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
    errno = 0;
  }
  return errno == 0 ? FileError::kOk : FromErrno(errno, dir);
}

FileError CheckWritableTarget(const std::string& name, const std::string& target) {
  SplitName parts = Split(name);
  std::string dir = parts.DirPath();

  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) {
    return errno == ENOENT ? FileError::kPathNotFound : FromErrno(errno, dir);
  }
  if (!S_ISDIR(st.st_mode)) return FileError::kPathNotFound;
  if (parts.base.empty()) return FileError::kNotAFile;  // names the directory itself

  // A result of -1 means no limit or an unknown one, and the length is then not checked.
  long name_max = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  if (name_max > 0 && parts.base.size() > static_cast<size_t>(name_max)) {
    return FileError::kBadName;
  }

  if (::stat(target.c_str(), &st) == 0) {
    // Only a plain file is replaced; a directory, FIFO or device of that name stays.
    if (!S_ISREG(st.st_mode)) return FileError::kNotAFile;
    // rename asks for rights to the directory, not to the file it replaces, so without this check
    // a read-only file would be overwritten.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      return FromErrno(errno, dir);
    }
  }
  if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return FromErrno(errno, dir);
  }
  return FileError::kOk;
}

FileError FromErrno(int err, const std::string& dir) {
  switch (err) {
    case ENOENT:
      // For "saves/a.txt" `dir` is "saves/": if that folder exists the file is missing, otherwise
      // the path is. An empty `dir` gives kNotFound.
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
