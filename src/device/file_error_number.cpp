#include "device/file_error_number.h"

#include <filesystem>
#include <system_error>

#include "device/fatal_error.h"
#include "platform/file_names.h"

namespace tesselo::device {

int FileErrorNumber(platform::FileError error, const std::string& name) {
  using platform::FileError;
  switch (error) {
    case FileError::kOk:
      return 0;
    case FileError::kNotFound:
      return kFileNotFound;
    case FileError::kPathNotFound:
      return kPathNotFound;
    case FileError::kBadName:
      return kBadFileName;
    case FileError::kAccessDenied: {
      // DOS tells a directory standing where the file should be apart from a refused access.
      // The name finds its entry as the file system found it, letter case ignored.
      std::error_code ec;
      if (!name.empty() &&
          std::filesystem::is_directory(platform::file_names::FindOnDisk("", name), ec)) {
        return kPathFileAccessError;
      }
      return kPermissionDenied;
    }
    case FileError::kDiskFull:
      return kDiskFull;
    case FileError::kTooManyFiles:
      return kTooManyFiles;
    case FileError::kIoError:
      return kPathFileAccessError;
  }
  return kPathFileAccessError;
}

void CheckFileResult(platform::FileError error, const std::string& name, SourceLocation where) {
  if (error != platform::FileError::kOk) RaiseFatalError(FileErrorNumber(error, name), where);
}

void CheckFileName(const std::string& name, SourceLocation where) {
  if (name.empty()) RaiseFatalError(kBadFileNameOrNumber, where);
}

}  // namespace tesselo::device
