// Numbered fatal errors: how a failing device operation ends the program. The operation throws;
// the top level reports it, and the few recoverable places named in the editor and the Progger
// catch it and show it in a box instead.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "device/source_location.h"

namespace tesselo::device {

// The error numbers the device layer raises.
enum ErrorNumber : int {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kDivisionByZero = 11,
  kOutOfStringSpace = 14,
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDiskFull = 61,
  kInputPastEndOfFile = 62,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kPermissionDenied = 70,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// "Illegal function call" for 5, ..., "Unprintable error" for a number without an entry.
const char* ErrorMessage(int number);

class FatalError : public std::runtime_error {
 public:
  // `where` identifies the failing call; the report shows it as the address.
  explicit FatalError(int number, SourceLocation where = SourceLocation::current(),
                      std::string file = {});

  int number() const { return number_; }
  // The file the failing operation was given, "" when none.
  const std::string& file() const { return file_; }
  // Segment and offset shown in the report: a hash of the source file and the line.
  uint16_t segment() const { return segment_; }
  uint16_t offset() const { return offset_; }

 private:
  int number_;
  std::string file_;
  uint16_t segment_;
  uint16_t offset_;
};

// "File not found in module TESSELO  at address 1A2B:0042": the report's line, without line ends.
std::string FatalErrorLine(const FatalError& error);

[[noreturn]] void RaiseFatalError(int number, SourceLocation where = SourceLocation::current());
// The same for an operation on the file `file`, which the report names.
[[noreturn]] void RaiseFileError(int number, const std::string& file,
                                 SourceLocation where = SourceLocation::current());

}  // namespace tesselo::device
