// How long tsl map's work takes on a large level: a 256 x 256 map of four layers (zlib-packed, as
// Tiled writes by default) read with its tileset and picture, made into blocks and tables, and
// written as QBasic text. Such a map is beyond QuickBASIC's 64 KB arrays, so the command itself
// refuses it; the benchmark times the same steps with that limit lifted.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../tests/tsl/base64_text.h"
#include "platform/files.h"
#include "tsl/level.h"
#include "tsl/level_blocks.h"
#include "tsl/map_text.h"
#include "tsl/palette.h"
#include "tsl/png_codec.h"

namespace {

namespace fs = std::filesystem;
using namespace tesselo;

// The map text in LevelDir repeats the side and the tile count as literals, so a change here must
// be made there too.
constexpr int kSide = 256;
constexpr int kLayers = 4;
constexpr int kTiles = 16;

std::string PackedLayer(int layer) {
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < kSide * kSide; ++i) {
    // Gives 0 to 16: 0 is an empty cell, 1 to 16 are the tiles, numbered from the tileset's
    // firstgid of 1. Cell 5 of layer 0 gives 35 % 17 = 1.
    uint32_t cell = (i * 7 + static_cast<uint32_t>(layer) * 3 + i / 13) % (kTiles + 1);
    if (layer > 0 && i % 3 == 0) cell = 0;
    // The top bit is Tiled's horizontal flip. Cell 5 of layer 0 becomes 0x80000001, stored low
    // byte first as 01 00 00 80.
    if (cell != 0 && i % 5 == 0) cell |= 0x80000000u;
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<uint8_t>(cell >> shift));
  }
  // size goes in as the buffer's capacity and comes back as the packed length, so the resize drops
  // the unused tail.
  uLongf size = compressBound(bytes.size());
  std::vector<uint8_t> packed(size);
  compress(packed.data(), &size, bytes.data(), bytes.size());
  packed.resize(size);
  return tsl::test::Base64(packed);
}

class LevelDir {
 public:
  LevelDir() : files_(platform::DefaultDataDirectories()) {
    std::string name = (fs::temp_directory_path() / "tesselo-bench-XXXXXX").string();
    path_ = ::mkdtemp(name.data());
    old_ = fs::current_path();
    // Read before the directory changes; from the next line on, relative names mean the scratch
    // directory.
    palette_ = tsl::ReadPalette(files_, {});
    fs::current_path(path_);
    std::vector<uint8_t> indices(static_cast<size_t>(kTiles) * 16 * 16);
    // Without the i / 97 term all rows of the picture would be alike, since 256 * 37 is 0 modulo
    // 256; with it the second row starts at 2.
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i * 37 + i / 97);
    Write("tiles.png", tsl::EncodeIndexedPng(kTiles * 16, 16, indices, palette_, 0));
    std::string tmx =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" "
        "orientation=\"orthogonal\" renderorder=\"right-down\" width=\"256\" height=\"256\" "
        "tilewidth=\"16\" tileheight=\"16\" infinite=\"0\">\n <tileset firstgid=\"1\" "
        "name=\"tiles\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"16\" columns=\"16\">"
        "<image source=\"tiles.png\" width=\"256\" height=\"16\"/></tileset>\n";
    for (int l = 0; l < kLayers; ++l) {
      tmx += " <layer id=\"" + std::to_string(l + 1) +
             "\" name=\"L\" width=\"256\" height=\"256\"><data encoding=\"base64\" "
             "compression=\"zlib\">" +
             PackedLayer(l) + "</data></layer>\n";
    }
    tmx += "</map>\n";
    Write("level.tmx", std::vector<uint8_t>(tmx.begin(), tmx.end()));
  }
  ~LevelDir() {
    // Steps out first, so that the process is not left standing in a deleted directory.
    fs::current_path(old_);
    fs::remove_all(path_);
  }

  // Reads the files by relative name on each call, so the scratch directory must still be current.
  size_t Convert() {
    const tsl::Level level = tsl::ReadLevel(files_, "level.tmx", palette_);
    const tsl::LevelArrays arrays = tsl::BuildLevelArrays(level, SIZE_MAX);
    return tsl::MapText(arrays, "Level", std::nullopt).size();
  }

 private:
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    if (files_.ReplaceFile(name, bytes) != platform::FileError::kOk) std::abort();
  }

  platform::HostFileSystem files_;
  tsl::Palette palette_;
  fs::path path_;
  fs::path old_;
};

void BM_MapOf256By256Cells4Layers(benchmark::State& state) {
  // Built outside the loop, so making the level is not timed.
  LevelDir dir;
  for (auto _ : state) benchmark::DoNotOptimize(dir.Convert());
}
BENCHMARK(BM_MapOf256By256Cells4Layers)->Unit(benchmark::kMillisecond);

}  // namespace
