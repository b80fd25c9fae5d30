/*
 * Reads plain files through a descriptor and builds the default list of data folders.
 * OpenFoundFile makes an FdFile only after OpenPlainFile has succeeded, so the object starts with
 * an open descriptor, owns it and closes it when destroyed. The read position lives in the
 * descriptor, so each Read goes on where the last one ended.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "platform/native/posix/posix_file_names.h"

namespace tesselo::platform {
namespace {

using file_names::FromErrno;

class FdFile : public FileHandle {
 public:
  explicit FdFile(int fd) : fd_(fd) {}
  ~FdFile() override { ::close(fd_); }
  // A copy would close the same descriptor a second time.
  FdFile(const FdFile&) = delete;
  FdFile& operator=(const FdFile&) = delete;

  // Short reads are continued, so kOk with `got` below the size of `into` means the file ended.
  FileError Read(std::span<uint8_t> into, size_t& got) override {
    got = 0;
    while (got < into.size()) {
      ssize_t n = ::read(fd_, into.data() + got, into.size() - got);
      if (n < 0) {
        if (errno == EINTR) continue;
        return FromErrno(errno, "");
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    return FileError::kOk;
  }

  FileError Size(uint64_t& size) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return FromErrno(errno, "");
    size = static_cast<uint64_t>(st.st_size);
    return FileError::kOk;
  }

  FileError Identity(FileIdentity& identity) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return FromErrno(errno, "");
    // Inode numbers are unique only within one file system, so the device is needed too.
    identity = FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    return FileError::kOk;
  }

 private:
  int fd_;
};

}  // namespace

HostFileSystem::HostFileSystem(std::vector<std::filesystem::path> data_dirs)
    : data_dirs_(std::move(data_dirs)) {}

std::string file_names::DirectoryPrefix(const std::filesystem::path& dir) {
  return dir.string() + "/";
}

FileError file_names::OpenFoundFile(const std::string& path, const std::string& dir,
                                    std::unique_ptr<FileHandle>& out) {
  int fd = -1;
  FileError e = file_names::OpenPlainFile(path, dir, fd);
  if (e == FileError::kOk) out = std::make_unique<FdFile>(fd);
  return e;
}

std::vector<std::filesystem::path> DefaultDataDirectories() {
  std::vector<std::filesystem::path> dirs;
  if (const char* env = std::getenv("TESSELO_DATA"); env != nullptr && *env != '\0') {
    dirs.emplace_back(env);
  }
  // With an error code a missing /proc adds no folders instead of throwing.
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.has_parent_path()) {
    std::filesystem::path bin = exe.parent_path();
    dirs.push_back(bin);
    // /usr/bin/tesselo gives /usr/bin and /usr/share/tesselo; lexically_normal works on the text
    // alone, so the folder need not exist.
    dirs.push_back((bin / ".." / "share" / "tesselo").lexically_normal());
  }
  return dirs;
}

}  // namespace tesselo::platform
