// Replacing a file so that a crash or a full disk never leaves half of it behind.
#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/windows/windows_file_names.h"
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

// The prefix of the temporary files of a save of `base`. Appended piece by piece: GCC 12 warns
// falsely (-Wrestrict) on "." + base + ".tmp".
std::string TempPrefix(const std::string& base) {
  std::string prefix = ".";
  prefix.append(base, 0, kTempBaseMax).append(".tmp");
  return prefix;
}

// A save that was killed half way leaves its temporary file; the next save of that file
// clears such leftovers away. `names` are the entries of `dir`.
void RemoveStaleTemps(const std::string& dir, const std::string& prefix,
                      const std::vector<std::string>& names) {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  const uint64_t stale = kStaleTempSeconds * 10'000'000;  // FILETIME counts 100 ns
  for (const std::string& name : names) {
    if (!IsTempNameFor(name, prefix)) continue;
    const std::optional<std::wstring> path = win32::Widen(dir + name);
    WIN32_FILE_ATTRIBUTE_DATA entry;
    if (path && ::GetFileAttributesExW(path->c_str(), GetFileExInfoStandard, &entry) != 0 &&
        (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        Ticks(now) > Ticks(entry.ftLastWriteTime) + stale) {
      ::DeleteFileW(path->c_str());
    }
  }
}

void RemoveStaleTemps(const file_names::SplitName& parts, const std::string& prefix) {
  std::vector<std::string> names;
  if (file_names::ReadDirectory(parts.dir, names) == FileError::kOk) {
    RemoveStaleTemps(parts.dir, prefix, names);
  }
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

// Writes a temporary file beside `target` with `fill` and flushes it to disk; `temp` is its
// path. `done_reading` is called once `fill` is done, whatever happened (a file open on Windows
// cannot be replaced, so the old one must be closed before the new one is moved over it). On
// any failure the temporary file is gone.
FileError WriteTemp(const std::string& target, const std::function<FileError(HANDLE file)>& fill,
                    const std::function<void()>& done_reading, std::wstring& temp) {
  const file_names::SplitName parts = file_names::Split(target);
  win32::Handle file;
  if (FileError e = CreateTemp(parts, TempPrefix(parts.base), file, temp); e != FileError::kOk) {
    done_reading();
    return e;
  }
  auto fail = [&](FileError e) {
    file.Close();
    ::DeleteFileW(temp.c_str());
    return e;
  };
  const FileError filled = fill(file.get());
  done_reading();
  if (filled != FileError::kOk) return fail(filled);
  if (::FlushFileBuffers(file.get()) == 0) return fail(FromWinError(::GetLastError(), ""));
  if (!file.Close()) return fail(FromWinError(::GetLastError(), ""));
  return FileError::kOk;
}

// Moves the finished temporary file over `target`, written through to the disk.
FileError MoveOver(const std::wstring& temp, const std::string& target) {
  const std::optional<std::wstring> wide = win32::Widen(target);
  if (::MoveFileExW(temp.c_str(), wide->c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
    return FileError::kOk;
  }
  const FileError e = FromWinError(::GetLastError(), file_names::Split(target).dir);
  ::DeleteFileW(temp.c_str());
  return e;
}

// Replaces the file `name` refers to with what `fill` writes.
FileError ReplaceWith(const std::string& name, const std::function<FileError(HANDLE file)>& fill,
                      const std::function<void()>& done_reading) {
  const std::string target = file_names::FindOnDisk("", name);
  if (FileError e = file_names::CheckWritableTarget(name, target); e != FileError::kOk) {
    done_reading();
    return e;
  }
  const file_names::SplitName parts = file_names::Split(target);
  RemoveStaleTemps(parts, TempPrefix(parts.base));
  std::wstring temp;
  if (FileError e = WriteTemp(target, fill, done_reading, temp); e != FileError::kOk) return e;
  return MoveOver(temp, target);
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
  if (file_names::IsBadName(name)) return FileError::kBadName;
  return ReplaceWith(
      name, [&](HANDLE file) { return WriteAll(file, bytes); }, [] {});
}

FileError HostFileSystem::ReplaceFiles(const DirectoryListing& listing,
                                       std::span<const FileToWrite> files, size_t& written) {
  written = 0;
  // Every file is written to its temporary file and flushed first; only then are they moved
  // into place, so a failure before that replaces nothing.
  struct Written {
    std::wstring temp;
    std::string target;
  };
  std::vector<Written> temps;
  temps.reserve(files.size());
  auto fail = [&](FileError e, size_t from) {
    for (size_t i = from; i < temps.size(); ++i) ::DeleteFileW(temps[i].temp.c_str());
    return e;
  };
  for (const FileToWrite& file : files) {
    if (file_names::IsBadName(file.name)) return fail(FileError::kBadName, 0);
    const file_names::SplitName parts = file_names::Split(file.name);
    const std::string base = listing.Find(parts.base).value_or(parts.base);
    const std::string target = parts.dir + base;
    if (FileError e = file_names::CheckWritableTarget(file.name, target); e != FileError::kOk) {
      return fail(e, 0);
    }
    RemoveStaleTemps(listing.dir(), TempPrefix(base), listing.names());
    std::wstring temp;
    if (FileError e = WriteTemp(
            target, [&](HANDLE out) { return WriteAll(out, file.bytes); }, [] {}, temp);
        e != FileError::kOk) {
      return fail(e, 0);
    }
    temps.push_back(Written{temp, target});
  }
  for (size_t i = 0; i < temps.size(); ++i) {
    if (FileError e = MoveOver(temps[i].temp, temps[i].target); e != FileError::kOk) {
      return fail(e, i + 1);
    }
    ++written;
  }
  return FileError::kOk;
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
      name,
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
  const file_names::SplitName parts = file_names::Split(name);
  RemoveStaleTemps(parts, TempPrefix(parts.base));
  std::wstring temp;
  if (FileError e = WriteTemp(
          name, [&](HANDLE file) { return WriteAll(file, bytes); }, [] {}, temp);
      e != FileError::kOk) {
    return e;
  }
  // Moved without MOVEFILE_REPLACE_EXISTING, the finished file fails, rather than replaces,
  // when the name was taken meanwhile.
  const std::optional<std::wstring> wide = win32::Widen(name);
  if (::MoveFileExW(temp.c_str(), wide->c_str(), MOVEFILE_WRITE_THROUGH) != 0) {
    return FileError::kOk;
  }
  const FileError e = FromWinError(::GetLastError(), parts.dir);
  ::DeleteFileW(temp.c_str());
  return e;
}

}  // namespace tesselo::platform
