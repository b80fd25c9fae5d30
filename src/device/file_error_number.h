// How the file layer's answers become error numbers.
#pragma once

#include <source_location>
#include <string>

#include "platform/files.h"

namespace tesselo::device {

// The error number for a failed file operation on `name`.
int FileErrorNumber(platform::FileError error, const std::string& name);

// Raises FileErrorNumber(error, name); does nothing for kOk.
void CheckFileResult(platform::FileError error, const std::string& name,
                     std::source_location where = std::source_location::current());

// Error 52 for an empty name.
void CheckFileName(const std::string& name,
                   std::source_location where = std::source_location::current());

}  // namespace tesselo::device
