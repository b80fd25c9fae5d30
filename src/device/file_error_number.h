// How the file layer's answers become error numbers.
#pragma once

#include <new>
#include <string>

#include "device/fatal_error.h"
#include "device/source_location.h"
#include "platform/files.h"

namespace tesselo::device {

// The error number for a failed file operation.
int FileErrorNumber(platform::FileError error);

// Raises FileErrorNumber(error) for the file `name`; does nothing for kOk.
void CheckFileResult(platform::FileError error, const std::string& name,
                     SourceLocation where = SourceLocation::current());

// Runs `operation`, a file operation on `name`: memory that cannot be had inside it raises
// error 7, "Out of memory", for that file, so that no allocation failure ends the program
// unreported and the places that survive file errors survive this one too.
template <class Operation>
decltype(auto) GuardMemory(const std::string& name, Operation&& operation,
                           SourceLocation where = SourceLocation::current()) {
  try {
    return operation();
  } catch (const std::bad_alloc&) {
    RaiseFileError(kOutOfMemory, name, where);
  }
}

// Error 52 for an empty name.
void CheckFileName(const std::string& name, SourceLocation where = SourceLocation::current());

}  // namespace tesselo::device
