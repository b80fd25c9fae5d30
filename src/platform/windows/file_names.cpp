/*
 * Turns UTF-8 names into Windows calls and their failures into the program's own error codes, for
 * the code that lists, opens and replaces files. Names stay UTF-8 throughout and are widened only
 * at the point of a system call, so text that cannot be widened ends as a bad name or as missing
 * attributes. A name is cut into folder and last part, and the folder text goes in front of other
 * text unchanged. Failures pass through one translation table, except where a caller knows more
 * than the error number tells. Nothing is kept between calls.
 */
#include <algorithm>

#include "platform/device_names.h"
#include "platform/path_text.h"
#include "platform/text_forms.h"
#include "platform/windows/windows_file_names.h"

namespace tesselo::platform::file_names {
namespace {

bool IsDriveLetter(const std::string& name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'));
}

// A failed lookup returns INVALID_FILE_ATTRIBUTES, which has all bits set, so it must be ruled out
// before the directory bit is tested; otherwise a missing path would count as a directory.
bool IsDirectory(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

SplitName Split(const std::string& name) {
  const size_t leaf = LeafStart(name, PathStyle::kWindows);
  return {name.substr(0, leaf), name.substr(leaf)};
}

// Windows keeps names of up to 255 UTF-16 units.
constexpr size_t kNameMax = 255;

bool IsBadName(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos || !IsUtf8(name)) return true;
  // Too long a name is no name at all, not a missing file.
  size_t start = 0;
  // The limit holds for each part, counted in UTF-16 units after widening. For "a/b" the parts
  // start at 0 and 2, and start then becomes 4, past the size of 3, which ends the loop. Empty
  // parts, as in "a//b", pass.
  while (start <= name.size()) {
    const size_t end = std::min(name.find_first_of("/\\", start), name.size());
    const std::optional<std::wstring> part = win32::Widen(name.substr(start, end - start));
    if (!part || part->size() > kNameMax) return true;
    start = end + 1;
  }
  return false;
}

// A drive letter alone is enough: "C:x" counts as rooted although Windows resolves it against that
// drive's current directory.
bool IsRooted(const std::string& name) {
  return (!name.empty() && IsPathSeparator(name.front(), PathStyle::kWindows)) ||
         IsDriveLetter(name);
}

DWORD Attributes(const std::string& path) {
  const std::optional<std::wstring> wide = win32::Widen(path);
  return wide ? ::GetFileAttributesW(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
}

bool Exists(const std::string& path) {
  return Attributes(path) != INVALID_FILE_ATTRIBUTES;
}

FileError ReadDirectory(const std::string& dir, std::vector<std::string>& names) {
  names.clear();
  const std::optional<std::wstring> pattern = win32::Widen(dir + "*");
  if (!pattern) return FileError::kBadName;
  WIN32_FIND_DATAW entry;
  const HANDLE listing = ::FindFirstFileW(pattern->c_str(), &entry);
  if (listing == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // An empty drive root lists nothing at all.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) return FileError::kOk;
    // Here ERROR_DIRECTORY means that the folder part names something else, so it is a wrong path,
    // not the bad name that FromWinError would make of it.
    return error == ERROR_DIRECTORY ? FileError::kPathNotFound : FromWinError(error, "");
  }
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(win32::Narrow(name));
  } while (::FindNextFileW(listing, &entry));
  // Read before FindClose, which may overwrite the thread's last error.
  const DWORD error = ::GetLastError();
  ::FindClose(listing);
  return error == ERROR_NO_MORE_FILES ? FileError::kOk : FromWinError(error, "");
}

// Only the last part is respelled; the folders before it stay as given. Any failure gives back the
// joined name unchanged, so the caller's own file call reports the error.
std::string FindOnDisk(const std::string& prefix, const std::string& name) {
  const std::string exact = prefix + name;
  const SplitName parts = Split(name);
  if (parts.base.empty() || parts.base == "." || parts.base == "..") return exact;
  // Windows would open the file in any letter case; the directory is read all the same for the
  // spelling on disk.
  std::vector<std::string> names;
  if (ReadDirectory(prefix + parts.dir, names) != FileError::kOk) return exact;
  const std::optional<std::string> found =
      DirectoryListing(prefix + parts.dir, std::move(names)).Find(parts.base);
  return found ? prefix + parts.dir + *found : exact;
}

FileError CheckWritableTarget(const std::string& name, const std::string& target) {
  const SplitName parts = Split(name);
  const DWORD dir = Attributes(parts.DirPath());
  if (dir == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    // The lookup was of the folder itself, so "file not found" means the folder is missing.
    return error == ERROR_FILE_NOT_FOUND ? FileError::kPathNotFound
                                         : FromWinError(error, parts.DirPath());
  }
  if ((dir & FILE_ATTRIBUTE_DIRECTORY) == 0) return FileError::kPathNotFound;
  // A name of the directory itself, or of a device (CON, NUL, ...) whatever the folder holds.
  if (parts.base.empty() || IsDeviceName(parts.base)) return FileError::kNotAFile;

  const DWORD old = Attributes(target);
  if (old == INVALID_FILE_ATTRIBUTES) return FileError::kOk;
  // Only a plain file is replaced; a directory of that name stays.
  if ((old & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileError::kNotAFile;
  if ((old & FILE_ATTRIBUTE_READONLY) != 0) return FileError::kAccessDenied;
  return FileError::kOk;
}

FileError OpenPlainFile(const std::string& path, const std::string& dir, win32::Handle& out) {
  const std::optional<std::wstring> wide = win32::Widen(path);
  if (!wide) return FileError::kBadName;
  if (IsDeviceName(Split(path).base)) return FileError::kNotAFile;
  const DWORD attributes = ::GetFileAttributesW(wide->c_str());
  // Tested before opening, because CreateFileW refuses a directory with ERROR_ACCESS_DENIED, which
  // would hide the real reason.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return FileError::kNotAFile;
  }
  win32::Handle file(::CreateFileW(wide->c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return FromWinError(::GetLastError(), dir);
  // Checked again on the handle: the name may have changed meanwhile, and a device name opens
  // a device, not a file.
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(file.get()) != FILE_TYPE_DISK ||
      ::GetFileInformationByHandle(file.get(), &info) == 0 ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return FileError::kNotAFile;
  }
  out = std::move(file);
  return FileError::kOk;
}

FileError FromWinError(DWORD error, const std::string& dir) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      // Tells a missing file from a missing folder: with `dir` "sub\", the result is kNotFound if
      // sub is a directory and kPathNotFound if not. An empty `dir` skips the lookup.
      return (dir.empty() || IsDirectory(dir)) ? FileError::kNotFound : FileError::kPathNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return FileError::kPathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
      return FileError::kAccessDenied;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_PARAMETER:
      return FileError::kBadName;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
      return FileError::kDiskFull;
    case ERROR_TOO_MANY_OPEN_FILES:
      return FileError::kTooManyFiles;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return FileError::kAlreadyExists;
    default:
      return FileError::kIoError;
  }
}

}  // namespace tesselo::platform::file_names
