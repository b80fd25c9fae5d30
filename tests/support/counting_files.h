// The real file system, counting the listings of the current directory it reads through
// ListDirectory (those a held listing reads among them): for the tests of how often a run of
// reads reads the directory. Tests only.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace tesselo::testing {

class CountingFiles : public platform::HostFileSystem {
 public:
  using HostFileSystem::HostFileSystem;

  platform::FileError ListDirectory(const std::string& dir,
                                    platform::DirectoryListing& out) override {
    if (dir.empty()) ++listings;
    return HostFileSystem::ListDirectory(dir, out);
  }

  int listings = 0;
};

}  // namespace tesselo::testing
