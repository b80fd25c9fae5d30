// How the file layer's answers become error numbers.
#pragma once

#include <string>

#include "device/source_location.h"
#include "platform/files.h"

namespace tesselo::device {

// The error number for a failed file operation.
int FileErrorNumber(platform::FileError error);

// Raises FileErrorNumber(error) for the file `name`; does nothing for kOk.
void CheckFileResult(platform::FileError error, const std::string& name,
                     SourceLocation where = SourceLocation::current());

// Error 52 for an empty name.
void CheckFileName(const std::string& name, SourceLocation where = SourceLocation::current());

}  // namespace tesselo::device
