#include "platform/windows/file_names.h"

#include "platform/text_forms.h"

namespace tesselo::platform::file_names {
namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

bool IsDriveLetter(const std::string& name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'));
}

bool IsDirectory(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

SplitName Split(const std::string& name) {
  size_t cut = name.find_last_of("/\\");
  if (cut == std::string::npos && IsDriveLetter(name)) cut = 1;
  if (cut == std::string::npos) return {"", name};
  return {name.substr(0, cut + 1), name.substr(cut + 1)};
}

bool IsBadName(const std::string& name) {
  return name.empty() || name.find('\0') != std::string::npos || !IsUtf8(name);
}

bool IsRooted(const std::string& name) {
  return (!name.empty() && IsSeparator(name.front())) || IsDriveLetter(name);
}

DWORD Attributes(const std::string& path) {
  const std::optional<std::wstring> wide = win32::Widen(path);
  return wide ? ::GetFileAttributesW(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
}

bool Exists(const std::string& path) {
  return Attributes(path) != INVALID_FILE_ATTRIBUTES;
}

std::string FindOnDisk(const std::string& prefix, const std::string& name) {
  const std::string exact = prefix + name;
  const SplitName parts = Split(name);
  if (parts.base.empty() || parts.base == "." || parts.base == "..") return exact;
  const std::optional<std::wstring> pattern = win32::Widen(prefix + parts.dir + "*");
  if (!pattern) return exact;
  WIN32_FIND_DATAW entry;
  const HANDLE listing = ::FindFirstFileW(pattern->c_str(), &entry);
  if (listing == INVALID_HANDLE_VALUE) return exact;
  // Several entries may differ from the name only in case (on a disk that tells them apart);
  // the exact one wins, else the smallest, so the choice does not depend on the listing's order.
  const std::string folded = FoldCase(parts.base);
  std::string best;
  do {
    const std::string entry_name = win32::Narrow(entry.cFileName);
    if (entry_name == parts.base) {
      best = entry_name;
      break;
    }
    if (FoldCase(entry_name) == folded && (best.empty() || entry_name < best)) best = entry_name;
  } while (::FindNextFileW(listing, &entry));
  ::FindClose(listing);
  return best.empty() ? exact : prefix + parts.dir + best;
}

FileError OpenPlainFile(const std::string& path, const std::string& dir, win32::Handle& out) {
  const std::optional<std::wstring> wide = win32::Widen(path);
  if (!wide) return FileError::kBadName;
  const DWORD attributes = ::GetFileAttributesW(wide->c_str());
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
