// Replacing a file so that a crash or a full disk never leaves half of it behind.
#include <algorithm>
#include <array>
#include <functional>
#include <random>

#include "platform/files.h"
#include "platform/windows/file_names.h"
#include "platform/windows/win32.h"

namespace tesselo::platform {
namespace {

using file_names::FromWinError;

// Room left in the temporary name for the dot, ".tmp" and the six random letters.
constexpr size_t kTempBaseMax = 200;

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

// How old a temporary file must be before it counts as left behind by a save that was killed;
// younger ones may belong to a save still under way in another process.
constexpr uint64_t kStaleTempSeconds = 600;

bool IsTempNameFor(const std::string& entry, const std::string& prefix) {
  if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  return std::all_of(
      entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
      });
}

uint64_t Ticks(const FILETIME& t) {
  return (uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime;
}

// A save that was killed half way leaves its temporary file; the next save of that file
// clears such leftovers away.
void RemoveStaleTemps(const file_names::SplitName& parts, const std::string& prefix) {
  const std::optional<std::wstring> pattern = win32::Widen(parts.dir + prefix + "*");
  if (!pattern) return;
  WIN32_FIND_DATAW entry;
  const HANDLE listing = ::FindFirstFileW(pattern->c_str(), &entry);
  if (listing == INVALID_HANDLE_VALUE) return;
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  const uint64_t stale = kStaleTempSeconds * 10'000'000;  // FILETIME counts 100 ns
  do {
    const std::string name = win32::Narrow(entry.cFileName);
    if (!IsTempNameFor(name, prefix) || (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      continue;
    }
    if (Ticks(now) > Ticks(entry.ftLastWriteTime) + stale) {
      if (const auto path = win32::Widen(parts.dir + name)) ::DeleteFileW(path->c_str());
    }
  } while (::FindNextFileW(listing, &entry));
  ::FindClose(listing);
}

// A new file beside the target, of a name nothing else has (CREATE_NEW never opens one that is
// there).
FileError CreateTemp(const file_names::SplitName& parts, const std::string& prefix,
                     win32::Handle& file, std::wstring& temp) {
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  std::uniform_int_distribution<size_t> pick(0, kLetters.size() - 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = parts.dir + prefix;
    for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
    const std::optional<std::wstring> wide = win32::Widen(name);
    if (!wide) return FileError::kBadName;
    file = win32::Handle(::CreateFileW(wide->c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.valid()) {
      temp = *wide;
      return FileError::kOk;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      return FromWinError(error, parts.dir);
    }
  }
  return FileError::kIoError;
}

// Writes a temporary file beside `target` with `fill`, flushed to disk, calls `done_reading`
// (a file open on Windows cannot be replaced, so the old one must be closed first), then hands
// the temporary file to `place`, which puts it where it belongs. On any failure the temporary
// file is gone and nothing else has changed.
FileError WriteThroughTemp(const std::string& target,
                           const std::function<FileError(HANDLE file)>& fill,
                           const std::function<void()>& done_reading,
                           const std::function<bool(const std::wstring& temp)>& place) {
  const file_names::SplitName parts = file_names::Split(target);
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "." + base + ".tmp".
  std::string temp_prefix = ".";
  temp_prefix.append(parts.base, 0, kTempBaseMax).append(".tmp");
  RemoveStaleTemps(parts, temp_prefix);
  win32::Handle file;
  std::wstring temp;
  if (FileError e = CreateTemp(parts, temp_prefix, file, temp); e != FileError::kOk) return e;

  auto fail = [&](FileError e) {
    file.Close();
    ::DeleteFileW(temp.c_str());
    return e;
  };
  FileError filled = fill(file.get());
  done_reading();
  if (filled != FileError::kOk) return fail(filled);
  if (::FlushFileBuffers(file.get()) == 0) return fail(FromWinError(::GetLastError(), ""));
  if (!file.Close()) return fail(FromWinError(::GetLastError(), ""));
  if (!place(temp)) return fail(FromWinError(::GetLastError(), parts.dir));
  return FileError::kOk;
}

// Replaces the file `name` refers to with what `fill` writes.
FileError ReplaceWith(HostFileSystem& files, const std::string& name,
                      const std::function<FileError(HANDLE file)>& fill,
                      const std::function<void()>& done_reading) {
  if (FileError e = files.CheckWritable(name); e != FileError::kOk) {
    done_reading();
    return e;
  }
  const std::string target = file_names::FindOnDisk("", name);
  const std::optional<std::wstring> wide = win32::Widen(target);
  return WriteThroughTemp(target, fill, done_reading, [&](const std::wstring& temp) {
    return ::MoveFileExW(temp.c_str(), wide->c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  });
}

// Copies up to `count` bytes from `from` to `to` (all that is left with kAll); `copied` tells
// how many there were.
constexpr uint64_t kAll = ~uint64_t{0};

FileError CopyBytes(HANDLE from, HANDLE to, uint64_t count, uint64_t& copied) {
  std::array<uint8_t, 64 * 1024> chunk;
  copied = 0;
  while (copied < count) {
    const DWORD want = static_cast<DWORD>(std::min<uint64_t>(chunk.size(), count - copied));
    DWORD n = 0;
    if (::ReadFile(from, chunk.data(), want, &n, nullptr) == 0) {
      return FromWinError(::GetLastError(), "");
    }
    if (n == 0) break;
    if (FileError e = WriteAll(to, std::span(chunk).first(n)); e != FileError::kOk) return e;
    copied += n;
  }
  return FileError::kOk;
}

// Skips up to `count` bytes of `from`.
FileError SkipBytes(HANDLE from, uint64_t count) {
  LARGE_INTEGER distance;
  distance.QuadPart = static_cast<LONGLONG>(count);
  if (::SetFilePointerEx(from, distance, nullptr, FILE_CURRENT) == 0) {
    return FromWinError(::GetLastError(), "");
  }
  return FileError::kOk;
}

}  // namespace

FileError HostFileSystem::ReplaceFile(const std::string& name, std::span<const uint8_t> bytes) {
  return ReplaceWith(
      *this, name, [&](HANDLE file) { return WriteAll(file, bytes); }, [] {});
}

FileError HostFileSystem::RewriteFile(const std::string& name, uint64_t at,
                                      std::span<const uint8_t> bytes) {
  if (file_names::IsBadName(name)) return FileError::kBadName;
  win32::Handle old;
  if (FileError e = file_names::OpenPlainFile(file_names::FindOnDisk("", name),
                                              file_names::Split(name).dir, old);
      e != FileError::kOk && e != FileError::kNotFound) {
    return e;
  }
  return ReplaceWith(
      *this, name,
      [&](HANDLE file) {
        if (!old.valid()) return WriteAll(file, bytes);
        uint64_t copied = 0;
        if (FileError e = CopyBytes(old.get(), file, at, copied); e != FileError::kOk) return e;
        if (FileError e = WriteAll(file, bytes); e != FileError::kOk) return e;
        if (copied < at) return FileError::kOk;  // the file ended before `at`
        if (FileError e = SkipBytes(old.get(), bytes.size()); e != FileError::kOk) return e;
        return CopyBytes(old.get(), file, kAll, copied);
      },
      [&] { old.Close(); });
}

FileError HostFileSystem::CreateNewFile(const std::string& name, std::span<const uint8_t> bytes) {
  if (FileError e = CheckWritable(name); e != FileError::kOk) return e;
  // Taken: an entry of the name in any letter case, which is the same file here.
  if (file_names::Exists(file_names::FindOnDisk("", name))) return FileError::kAlreadyExists;
  const std::optional<std::wstring> wide = win32::Widen(name);
  // Moved without MOVEFILE_REPLACE_EXISTING, the finished file fails, rather than replaces,
  // when the name was taken meanwhile.
  const FileError e = WriteThroughTemp(
      name, [&](HANDLE file) { return WriteAll(file, bytes); }, [] {},
      [&](const std::wstring& temp) {
        return ::MoveFileExW(temp.c_str(), wide->c_str(), MOVEFILE_WRITE_THROUGH) != 0;
      });
  return e;
}

}  // namespace tesselo::platform
