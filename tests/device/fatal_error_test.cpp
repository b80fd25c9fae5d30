/*
 * Checks how a fatal error is numbered, worded and located. The texts come from ErrorMessage and
 * must be the same through FatalError and, for two file system errors, through FileErrorText. The
 * address in the final line is worked out a second time here, from this source file's name and the
 * line of the call, and compared with what the error reports.
 */
#include "device/fatal_error.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "device/file_error_number.h"
#include "platform/files.h"

namespace tesselo::device {
namespace {

TEST(FatalErrorTest, MessageTable) {
  // The last four rows are numbers without a text of their own, zero and a negative one among
  // them; they share one wording.
  const struct {
    int number;
    std::string message;
  } rows[] = {{5, "Illegal function call"},   {6, "Overflow"},
              {7, "Out of memory"},           {11, "Division by zero"},
              {14, "Out of string space"},    {52, "Bad file name or number"},
              {53, "File not found"},         {54, "Bad file mode"},
              {55, "File already open"},      {61, "Disk full"},
              {62, "Input past end of file"}, {64, "Bad file name"},
              {67, "Too many files"},         {70, "Permission denied"},
              {75, "Path/File access error"}, {76, "Path not found"},
              {0, "Unprintable error"},       {1, "Unprintable error"},
              {99, "Unprintable error"},      {-5, "Unprintable error"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.number);
    EXPECT_EQ(ErrorMessage(row.number), row.message);
    const FatalError error(row.number);
    EXPECT_EQ(error.what(), row.message);
    EXPECT_EQ(error.number(), row.number);
  }
}

// An error of the file system is told in the same words wherever it is told: tsl's and the
// screenshot's messages use the numbered text of the error it becomes.
TEST(FatalErrorTest, FileErrorsAreToldInTheirNumberedWords) {
  for (const platform::FileError error :
       {platform::FileError::kAccessDenied, platform::FileError::kDiskFull}) {
    SCOPED_TRACE(static_cast<int>(error));
    EXPECT_EQ(platform::FileErrorText(error), ErrorMessage(FileErrorNumber(error)));
  }
}

// FNV-1a over the base name, folded to 16 bits.
uint16_t ExpectedSegment(const std::string& base_name) {
  uint32_t hash = 2166136261u;
  // The cast keeps a byte above 0x7F from being sign-extended into the upper bits of the hash.
  for (const char c : base_name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<uint16_t>((hash >> 16) ^ (hash & 0xFFFF));
}

TEST(FatalErrorTest, AddressNamesTheFailingCall) {
  // Passing the location in gives the test a line number to compare with. The segment depends on
  // the base name alone, so renaming this file means changing the string below.
  const SourceLocation here = SourceLocation::current();
  const FatalError error(kFileNotFound, here);
  EXPECT_EQ(error.offset(), here.line());
  EXPECT_EQ(error.segment(), ExpectedSegment("fatal_error_test.cpp"));

  const std::string line = FatalErrorLine(error);
  EXPECT_TRUE(std::regex_match(
      line, std::regex("File not found in module TESSELO  at address [0-9A-F]{4}:[0-9A-F]{4}")))
      << line;
  // Four digits, a colon, four digits and the ending zero make ten; the line's last nine
  // characters are compared with them.
  char address[10];
  std::snprintf(address, sizeof address, "%04X:%04X", error.segment(), error.offset());
  EXPECT_EQ(line.substr(line.size() - 9), address);
}

TEST(FatalErrorTest, RaiseThrowsTheNumber) {
  try {
    RaiseFatalError(kDiskFull);
    FAIL() << "nothing thrown";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.number(), kDiskFull);
    // rfind from position 0 can match only at the start, so this tests a prefix and leaves the
    // address open.
    EXPECT_EQ(FatalErrorLine(error).rfind("Disk full in module TESSELO  at address ", 0), 0u);
  }
}

}  // namespace
}  // namespace tesselo::device
