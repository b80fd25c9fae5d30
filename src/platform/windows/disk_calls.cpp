// The Windows calls that replacing a file is made of.
#include "platform/native/disk_calls.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/windows/win32.h"
#include "platform/windows/windows_file_names.h"

namespace tesselo::platform {
namespace {

using file_names::FromWinError;

// How old a temporary file must be before it counts as left behind by a save that was killed;
// younger ones may belong to a save still under way in another process.
constexpr uint64_t kStaleTempSeconds = 600;

// The attributes a file that replaces another takes over from it.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

FileError WriteAll(HANDLE file, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    DWORD n = 0;
    if (::WriteFile(file, bytes.data() + done, want, &n, nullptr) == 0) {
      return FromWinError(::GetLastError(), "");
    }
    if (n == 0) return FileError::kDiskFull;
    done += n;
  }
  return FileError::kOk;
}

class HandleNewFile : public disk::NewFile {
 public:
  explicit HandleNewFile(win32::Handle file) : file_(std::move(file)) {}

  FileError Write(std::span<const uint8_t> bytes) override { return WriteAll(file_.get(), bytes); }

  FileError Finish(bool flush) override {
    FileError e = FileError::kOk;
    if (flush && ::FlushFileBuffers(file_.get()) == 0) e = FromWinError(::GetLastError(), "");
    if (!file_.Close() && e == FileError::kOk) e = FromWinError(::GetLastError(), "");
    return e;
  }

 private:
  win32::Handle file_;
};

uint64_t Ticks(const FILETIME& t) {
  return (uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime;
}

// The entry at `path` when it is a plain file (no directory, no link).
bool PlainFileData(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
  const std::optional<std::wstring> wide = win32::Widen(path);
  return wide && ::GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data) != 0 &&
         (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

}  // namespace

namespace disk {

Kept KeptOf(const std::string& path) {
  const DWORD attributes = file_names::Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return Kept{};
  return Kept{true, attributes & kKeptAttributes, 0, 0};
}

FileError CreateTemp(const std::string& path, const std::string& dir, const Kept&,
                     std::unique_ptr<NewFile>& out) {
  const std::optional<std::wstring> wide = win32::Widen(path);
  if (!wide) return FileError::kBadName;
  // Hidden, as a leading dot hides it elsewhere, and temporary, which keeps it in memory where
  // the system can: until Reveal, no one is to see it.
  win32::Handle file(::CreateFileW(wide->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY, nullptr));
  if (!file.valid()) return FromWinError(::GetLastError(), dir);
  out = std::make_unique<HandleNewFile>(std::move(file));
  return FileError::kOk;
}

FileError Reveal(const std::string& temp, const Kept& kept) {
  const std::optional<std::wstring> wide = win32::Widen(temp);
  const DWORD attributes = kept.mode != 0 ? kept.mode : FILE_ATTRIBUTE_NORMAL;
  if (!wide || ::SetFileAttributesW(wide->c_str(), attributes) == 0) {
    return FromWinError(::GetLastError(), "");
  }
  return FileError::kOk;
}

FileError Rename(const std::string& from, const std::string& to) {
  const std::optional<std::wstring> wide_from = win32::Widen(from);
  const std::optional<std::wstring> wide_to = win32::Widen(to);
  if (!wide_from || !wide_to) return FileError::kBadName;
  if (::MoveFileExW(wide_from->c_str(), wide_to->c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
    return FileError::kOk;
  }
  return FromWinError(::GetLastError(), file_names::Split(to).dir);
}

void Remove(const std::string& path) {
  if (const std::optional<std::wstring> wide = win32::Widen(path)) ::DeleteFileW(wide->c_str());
}

std::string FollowLinks(const std::string& path) {
  // The file the name leads to, as the system names it: a symbolic link (or, under Wine, a
  // link of the Linux side) leads elsewhere; anything else is where its name says.
  const std::optional<std::wstring> wide = win32::Widen(path);
  if (!wide) return path;
  win32::Handle file(::CreateFileW(wide->c_str(), 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return path;  // no file, or a link leading nowhere: replaced like a file
  std::wstring final(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n =
        ::GetFinalPathNameByHandleW(file.get(), final.data(), static_cast<DWORD>(final.size()), 0);
    if (n == 0) return path;
    const bool fits = n < final.size();
    final.resize(n);
    if (fits) break;
  }
  // \\?\C:\dir\file, or \\?\UNC\server\share\file.
  if (final.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    final = L"\\\\" + final.substr(8);
  } else if (final.rfind(L"\\\\?\\", 0) == 0) {
    final = final.substr(4);
  }
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n =
        ::GetFullPathNameW(wide->c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return path;
    const bool fits = n < full.size();
    full.resize(fits ? n : n + 1);
    if (fits) break;
  }
  if (::CompareStringOrdinal(final.c_str(), -1, full.c_str(), -1, TRUE) == CSTR_EQUAL) return path;
  return win32::Narrow(final);
}

bool IsStaleTemp(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!PlainFileData(path, data)) return false;
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  return Ticks(now) > Ticks(data.ftLastWriteTime) + kStaleTempSeconds * 10'000'000;  // 100 ns
}

bool IsEmptyOwnFile(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return PlainFileData(path, data) && data.nFileSizeHigh == 0 && data.nFileSizeLow == 0;
}

void SyncDirectory(const std::string&) {
  // Every move is MOVEFILE_WRITE_THROUGH: on the disk when it returns.
}

bool FlushesFileSystemAtOnce() {
  return false;
}

FileError FlushFileSystemOf(const std::string&) {
  return FileError::kOk;
}

}  // namespace disk

FileError HostFileSystem::PlaceNew(const std::string& temp, const std::string& name) {
  // Moved without MOVEFILE_REPLACE_EXISTING, the finished file fails, rather than replaces,
  // when the name was taken meanwhile.
  const std::optional<std::wstring> from = win32::Widen(temp);
  const std::optional<std::wstring> to = win32::Widen(name);
  if (!from || !to) return FileError::kBadName;
  if (::MoveFileExW(from->c_str(), to->c_str(), MOVEFILE_WRITE_THROUGH) != 0) {
    return FileError::kOk;
  }
  return FromWinError(::GetLastError(), file_names::Split(name).dir);
}

FileError HostFileSystem::SetAside(const std::string& target, const std::string& aside,
                                   bool& moved) {
  moved = false;
  const std::optional<std::wstring> from = win32::Widen(target);
  const std::optional<std::wstring> to = win32::Widen(aside);
  if (!from || !to) return FileError::kBadName;
  if (::CreateHardLinkW(to->c_str(), from->c_str(), nullptr) != 0) return FileError::kOk;
  const DWORD error = ::GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
    return FileError::kAlreadyExists;
  }
  // No hard links on this drive (FAT, exFAT): the old file moves aside instead.
  if (file_names::Exists(aside)) return FileError::kAlreadyExists;
  if (FileError e = Rename(target, aside); e != FileError::kOk) return e;
  moved = true;
  return FileError::kOk;
}

}  // namespace tesselo::platform
