/*
 * Turns an error number and the place of a call into an exception, and that exception into one
 * line of text. The Raise functions throw a FatalError, whose constructor looks up the message and
 * derives a two-part address from the source location; FatalErrorLine formats both later. The file
 * name travels in the exception but is not part of that line.
 */
#include "device/fatal_error.h"

#include <cstdio>
#include <string_view>
#include <utility>

namespace tesselo::device {
namespace {

struct MessageEntry {
  int number;
  const char* text;
};

constexpr MessageEntry kMessages[] = {
    {kIllegalFunctionCall, "Illegal function call"},
    {kOverflow, "Overflow"},
    {kOutOfMemory, "Out of memory"},
    {kDivisionByZero, "Division by zero"},
    {kOutOfStringSpace, "Out of string space"},
    {kBadFileNameOrNumber, "Bad file name or number"},
    {kFileNotFound, "File not found"},
    {kBadFileMode, "Bad file mode"},
    {kFileAlreadyOpen, "File already open"},
    {kDiskFull, "Disk full"},
    {kInputPastEndOfFile, "Input past end of file"},
    {kBadFileName, "Bad file name"},
    {kTooManyFiles, "Too many files"},
    {kPermissionDenied, "Permission denied"},
    {kPathFileAccessError, "Path/File access error"},
    {kPathNotFound, "Path not found"},
};

// The address names the source file and line of the failing call; the file part is a hash of
// the base name so it stays the same wherever the tree was built.
uint16_t SourceFileSegment(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  uint32_t hash = 2166136261u;
  for (const char c : path) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  // The upper half is folded onto the lower by XOR, so all 32 bits count in the 16 kept:
  // 0x12345678 would give 0x444C.
  return static_cast<uint16_t>((hash >> 16) ^ (hash & 0xFFFFu));
}

}  // namespace

const char* ErrorMessage(int number) {
  for (const MessageEntry& entry : kMessages) {
    if (entry.number == number) return entry.text;
  }
  return "Unprintable error";
}

FatalError::FatalError(int number, SourceLocation where, std::string file)
    : std::runtime_error(ErrorMessage(number)),
      number_(number),
      file_(std::move(file)),
      segment_(SourceFileSegment(where.file_name())),
      offset_(static_cast<uint16_t>(where.line())) {}

std::string FatalErrorLine(const FatalError& error) {
  // Four hex digits, a colon, four more digits and the final zero take 10 of these 16 bytes.
  char address[16];
  std::snprintf(address, sizeof address, "%04X:%04X", static_cast<unsigned>(error.segment()),
                static_cast<unsigned>(error.offset()));
  return std::string(ErrorMessage(error.number())) + " in " + "module " + "TESSELO " +
         " at address " + address;
}

// The location is handed on explicitly; left to its default here, it would name this function
// instead of the caller.
void RaiseFatalError(int number, SourceLocation where) {
  throw FatalError(number, where);
}

void RaiseFileError(int number, const std::string& file, SourceLocation where) {
  throw FatalError(number, where, file);
}

}  // namespace tesselo::device
