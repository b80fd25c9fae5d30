// tsl run in a scratch directory of its own, on the real file system: by default the shipped
// files of the build directory are its data directory, as for the installed program.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/harness.h"
#include "tsl/tsl.h"

namespace tesselo::tsl::test {

struct TslRun {
  int status = -1;
  std::string out;
  std::string err;
};

using testing::TileFileBytes;

// Neighbouring pixels far apart in the palette; a tile of 256 pixels or more uses every index.
inline std::vector<uint8_t> PatternPixels(int w, int h) {
  std::vector<uint8_t> pixels;
  for (int i = 0; i < w * h; ++i) pixels.push_back(static_cast<uint8_t>(i * 37 + 11));
  return pixels;
}

// A palette file of 6-bit levels; entries not given are (63, 0, 63).
inline std::vector<uint8_t> PaletteFileBytes(const std::vector<std::vector<uint8_t>>& entries) {
  std::vector<uint8_t> bytes = {0xFD, 0, 0, 0, 0, 0x00, 0x04};
  for (size_t c = 0; c < 256; ++c) {
    const std::vector<uint8_t> rgb =
        c < entries.size() ? entries[c] : std::vector<uint8_t>{63, 0, 63};
    bytes.insert(bytes.end(), {rgb[0], rgb[1], rgb[2], 0});
  }
  return bytes;
}

class TslTest : public ::testing::Test {
 protected:
  explicit TslTest(std::vector<std::filesystem::path> data_dirs = {testing::BuildDir()})
      : files(std::move(data_dirs)) {}

  TslRun Run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    TslRun run;
    run.status = RunTsl(args, files, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
  }

  testing::ScratchDir dir;
  platform::HostFileSystem files;
};

}  // namespace tesselo::tsl::test
