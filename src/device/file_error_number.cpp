/*
 * Maps the file layer's results to the numbers a FatalError carries, and raises them for callers
 * that would rather not test a result.
 */
#include "device/file_error_number.h"

#include "device/fatal_error.h"

namespace tesselo::device {

int FileErrorNumber(platform::FileError error) {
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
    case FileError::kAccessDenied:
      return kPermissionDenied;
    // These two share error 75 with kIoError, so the number alone does not tell them apart.
    case FileError::kNotAFile:
    case FileError::kAlreadyExists:
      return kPathFileAccessError;
    case FileError::kDiskFull:
      return kDiskFull;
    case FileError::kTooManyFiles:
      return kTooManyFiles;
    case FileError::kIoError:
      return kPathFileAccessError;
  }
  // Reached only by a value outside the enumerators above, which counts as an access error too.
  return kPathFileAccessError;
}

void CheckFileResult(platform::FileError error, const std::string& name, SourceLocation where) {
  if (error != platform::FileError::kOk) RaiseFileError(FileErrorNumber(error), name, where);
}

void CheckFileName(const std::string& name, SourceLocation where) {
  if (name.empty()) RaiseFatalError(kBadFileNameOrNumber, where);
}

}  // namespace tesselo::device
