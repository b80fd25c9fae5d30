// What every file system shares, whatever the host.
#include "platform/files.h"

namespace tesselo::platform {

// Tries to open the name through OpenExisting, so the data directory plays no part; the handle
// closes again on return.
bool FileSystem::Exists(const std::string& name) {
  std::unique_ptr<FileHandle> file;
  const FileError error = OpenExisting(name, file);
  // Only the two not-found errors mean absent: a name refused with kAccessDenied or kNotAFile
  // still counts as existing.
  return error != FileError::kNotFound && error != FileError::kPathNotFound;
}

FileError FileSystem::OpenShipped(const std::string&, std::unique_ptr<FileHandle>&) {
  return FileError::kNotFound;
}

std::string FileErrorText(FileError error) {
  switch (error) {
    case FileError::kOk:
      return "no error";
    case FileError::kNotFound:
      return "no such file";
    case FileError::kPathNotFound:
      return "no such directory";
    case FileError::kBadName:
      return "not a usable file name";
    case FileError::kAccessDenied:
      return "Permission denied";
    case FileError::kNotAFile:
      return "not a plain file";
    case FileError::kAlreadyExists:
      return "the name is taken";
    case FileError::kDiskFull:
      return "Disk full";
    case FileError::kTooManyFiles:
      return "too many open files";
    case FileError::kIoError:
      return "input/output error";
  }
  // Reached only by a value that is none of the enumerators, since each of them returns inside the
  // switch.
  return "unknown error";
}

}  // namespace tesselo::platform
