// How long tsl slice takes to cut a large sheet into tile files, written to a directory of its
// own on the disk the benchmark runs from: 10,000 tiles of 20 x 20 from a 2000 x 2000 sheet.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tsl/palette.h"
#include "tsl/png_codec.h"
#include "tsl/tsl.h"

namespace {

namespace fs = std::filesystem;
using namespace tesselo;

// A scratch directory holding a `side` x `side` sheet in the shipped palette, the current
// directory while it lives.
class SheetDir {
 public:
  explicit SheetDir(int side) : files_(platform::DefaultDataDirectories()) {
    std::string name = (fs::temp_directory_path() / "tesselo-bench-XXXXXX").string();
    path_ = ::mkdtemp(name.data());
    old_ = fs::current_path();
    const tsl::Palette palette = tsl::ReadPalette(files_, {});
    fs::current_path(path_);
    std::vector<uint8_t> indices(static_cast<size_t>(side) * side);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i * 37 + i / 97);
    const std::vector<uint8_t> png =
        tsl::EncodeIndexedPng(side, side, indices, palette, std::nullopt);
    if (files_.ReplaceFile("sheet.png", png) != platform::FileError::kOk) std::abort();
  }
  ~SheetDir() {
    fs::current_path(old_);
    fs::remove_all(path_);
  }

  // Runs tsl with `args`; aborts unless it succeeds.
  void Tsl(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    if (tsl::RunTsl(args, files_, out, err) != 0) std::abort();
  }

  // Removes every tile file, for the next run to write new ones.
  void Clear() {
    for (const auto& entry : fs::directory_iterator(path_)) {
      if (entry.path().extension() == ".tsl") fs::remove(entry.path());
    }
  }

 private:
  platform::HostFileSystem files_;
  fs::path path_;
  fs::path old_;
};

void Slice(benchmark::State& state, int side, bool partial, bool force) {
  SheetDir dir(side);
  std::vector<std::string> args = {"slice", "sheet.png", "--size", "20x20", "-o", "t"};
  if (partial) args.push_back("--partial");
  if (force) {
    args.push_back("--force");
    dir.Tsl(args);
  }
  for (auto _ : state) {
    dir.Tsl(args);
    if (!force) {
      state.PauseTiming();
      dir.Clear();
      state.ResumeTiming();
    }
  }
  const int per_side = (side + 19) / 20;
  state.counters["tiles"] = per_side * per_side;
}

// New tile files in a directory that has none.
void BM_Slice10000NewTiles(benchmark::State& state) {
  Slice(state, 2000, false, false);
}
BENCHMARK(BM_Slice10000NewTiles)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same files again with --force: each found on disk and replaced.
void BM_Slice10000TilesReplaced(benchmark::State& state) {
  Slice(state, 2000, false, true);
}
BENCHMARK(BM_Slice10000TilesReplaced)->Unit(benchmark::kMillisecond)->Iterations(3);

// The largest sheet: 2048 x 2048 with the edges, 10,609 tiles.
void BM_SliceLargestSheet(benchmark::State& state) {
  Slice(state, 2048, true, false);
}
BENCHMARK(BM_SliceLargestSheet)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
