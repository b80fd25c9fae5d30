// The host file system over a scratch directory with a few files, a subdirectory and a data
// directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/files.h"
#include "support/harness.h"

namespace tesselo::platform {

// Opens for reading (or, with `existing`, as a file about to change) and reads it all.
inline std::string ReadThrough(FileSystem& files, const std::string& name, FileError& error,
                               bool existing = false) {
  std::unique_ptr<FileHandle> handle;
  error = existing ? files.OpenExisting(name, handle) : files.OpenForReading(name, handle);
  if (error != FileError::kOk) return "";
  std::string text;
  uint8_t chunk[3];  // small, so that reading goes on across several calls
  for (;;) {
    size_t got = 0;
    EXPECT_EQ(handle->Read(chunk, got), FileError::kOk);
    text.append(chunk, chunk + got);
    if (got < sizeof chunk) return text;
  }
}

class HostFilesTest : public ::testing::Test {
 protected:
  HostFilesTest() {
    std::filesystem::create_directory("sub");
    std::filesystem::create_directory("data");
    std::filesystem::create_directory("adir");
    scratch.Write("House.TSL", "house");
    scratch.Write("sub/Pic.Tsl", "pic");
    scratch.Write("plain.txt", "plain");
    scratch.Write("data/fontdata.dat", "font from data");
    scratch.Write("data/plain.txt", "plain from data");
  }

  testing::ScratchDir scratch;
  HostFileSystem files{{scratch.path() / "missing-data", scratch.path() / "data"}};
};

}  // namespace tesselo::platform
