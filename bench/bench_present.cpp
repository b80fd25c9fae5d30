// What showing one frame costs: the palette conversion alone, and a whole present through SDL
// (conversion, texture upload, scaling into the window, present) on a display-less driver.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "platform/frame_convert.h"
#include "platform/sdl/sdl_host.h"

namespace {

using tesselo::platform::VideoMemory;

std::unique_ptr<VideoMemory> NoisyScreen() {
  auto video = std::make_unique<VideoMemory>();
  std::mt19937 random(7);
  for (auto& p : video->pixels) p = static_cast<uint8_t>(random());
  for (auto& level : video->palette) level = static_cast<uint8_t>(random() & 63);
  return video;
}

void BM_ConvertFrame(benchmark::State& state) {
  const auto video = NoisyScreen();
  std::vector<uint32_t> out(tesselo::platform::kScreenBytes);
  for (auto _ : state) {
    tesselo::platform::ConvertFrame(*video, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * tesselo::platform::kScreenBytes);
}
BENCHMARK(BM_ConvertFrame);

// arg 0: the offscreen driver, 1: the dummy driver. Both draw into memory only.
void BM_PresentChangedFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", state.range(0) == 0 ? "offscreen" : "dummy", 1);
  const auto video = NoisyScreen();
  std::unique_ptr<tesselo::platform::SdlHost> host;
  try {
    host = std::make_unique<tesselo::platform::SdlHost>();
    host->AttachVideo(video.get());
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  size_t i = 0;
  for (auto _ : state) {
    // A changed screen, so every present converts again rather than showing the last frame.
    video->pixels[i++ % video->pixels.size()] ^= 1;
    ++video->version;
    host->PresentNow();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PresentChangedFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
