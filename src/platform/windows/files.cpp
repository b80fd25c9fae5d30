/*
 * Opens plain disk files for reading behind the FileHandle interface and works out where the
 * shipped data may lie. OpenFoundFile gets a checked handle from OpenPlainFile and hands it to a
 * WinFile, which owns it and closes it when destroyed. A failed Windows call comes back as a
 * FileError through FromWinError.
 */
#include "platform/files.h"

#include <cstdlib>
#include <utility>

#include "platform/windows/win32.h"
#include "platform/windows/windows_file_names.h"

namespace tesselo::platform {
namespace {

using file_names::FromWinError;

class WinFile : public FileHandle {
 public:
  explicit WinFile(win32::Handle file) : file_(std::move(file)) {}

  FileError Read(std::span<uint8_t> into, size_t& got) override {
    got = 0;
    while (got < into.size()) {
      // ReadFile takes a 32-bit count, so a larger span is read in pieces of at most 1 GiB; 3 GiB
      // needs at least three rounds.
      const DWORD want = static_cast<DWORD>(std::min<size_t>(into.size() - got, 1u << 30));
      DWORD n = 0;
      if (::ReadFile(file_.get(), into.data() + got, want, &n, nullptr) == 0) {
        return FromWinError(::GetLastError(), "");
      }
      // Success with zero bytes means the end of the file: the result is still kOk, and `got`
      // below the span's size tells the caller.
      if (n == 0) break;
      got += n;
    }
    return FileError::kOk;
  }

  FileError Size(uint64_t& size) override {
    LARGE_INTEGER length;
    if (::GetFileSizeEx(file_.get(), &length) == 0) return FromWinError(::GetLastError(), "");
    size = static_cast<uint64_t>(length.QuadPart);
    return FileError::kOk;
  }

  FileError Identity(FileIdentity& identity) override {
    BY_HANDLE_FILE_INFORMATION info;
    if (::GetFileInformationByHandle(file_.get(), &info) == 0) {
      return FromWinError(::GetLastError(), "");
    }
    identity = FileIdentity{info.dwVolumeSerialNumber,
                            (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
    return FileError::kOk;
  }

 private:
  win32::Handle file_;
};

}  // namespace

HostFileSystem::HostFileSystem(std::vector<std::filesystem::path> data_dirs)
    : data_dirs_(std::move(data_dirs)) {}

std::string file_names::DirectoryPrefix(const std::filesystem::path& dir) {
  return win32::PathToUtf8(dir) + "/";
}

FileError file_names::OpenFoundFile(const std::string& path, const std::string& dir,
                                    std::unique_ptr<FileHandle>& out) {
  win32::Handle file;
  FileError e = file_names::OpenPlainFile(path, dir, file);
  // On failure `out` keeps what it held.
  if (e == FileError::kOk) out = std::make_unique<WinFile>(std::move(file));
  return e;
}

std::vector<std::filesystem::path> DefaultDataDirectories() {
  std::vector<std::filesystem::path> dirs;
  // Comes first in the list; an empty variable counts as unset.
  if (const wchar_t* env = ::_wgetenv(L"TESSELO_DATA"); env != nullptr && *env != L'\0') {
    dirs.emplace_back(env);
  }
  // The folder "data" beside the .exe, where the zip and the installer put the shipped files,
  // and the .exe's own folder (a build tree).
  std::wstring exe(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
    if (n == 0) return dirs;
    // A result equal to the buffer size means the path was cut off, so the buffer doubles (260,
    // 520, ...) until the path fits.
    if (n < exe.size()) {
      exe.resize(n);
      break;
    }
    exe.resize(exe.size() * 2);
  }
  const std::filesystem::path program(exe);
  if (program.has_parent_path()) {
    dirs.push_back(program.parent_path() / L"data");
    dirs.push_back(program.parent_path());
  }
  return dirs;
}

}  // namespace tesselo::platform
