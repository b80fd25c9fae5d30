// How fast the drawing operations the interface leans on run.
#include <benchmark/benchmark.h>

#include "device/blocks.h"
#include "device/machine.h"
#include "device/screen.h"
#include "platform/headless/headless_host.h"

namespace {

using namespace tesselo;

// The host has to stay declared before m: members are built in declaration order and destroyed in
// reverse, and m's constructor takes the host.
struct GraphicsMachine {
  GraphicsMachine() : host(""), m(host, "") { device::EnterGraphicsMode(m); }
  platform::HeadlessHost host;
  device::Machine m;
};

void BM_FillBoxFullScreen(benchmark::State& state) {
  GraphicsMachine g;
  int16_t colour = 0;
  for (auto _ : state) {
    // Both corners are filled, so this is 320 x 200 pixels. Once in 65,536 calls the running
    // colour is -1, which draws in the ForegroundColour.
    device::FillBox(g.m, 0, 0, 319, 199, colour++);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 64000);
}
BENCHMARK(BM_FillBoxFullScreen);

// One grid cell of the editor.
void BM_FillBoxCell(benchmark::State& state) {
  GraphicsMachine g;
  int16_t colour = 0;
  for (auto _ : state) {
    // The steps are added to the corner, so 3 and 3 reach (23, 33): a 4 x 4 cell.
    device::FillBoxStep(g.m, 20, 30, 3, 3, colour++);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillBoxCell);

void BM_DrawLine(benchmark::State& state, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  GraphicsMachine g;
  for (auto _ : state) {
    device::DrawLine(g.m, x1, y1, x2, y2, 7);
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BM_DrawLine, row, 0, 100, 319, 100);
BENCHMARK_CAPTURE(BM_DrawLine, column, 160, 0, 160, 199);
BENCHMARK_CAPTURE(BM_DrawLine, sloped, 0, 0, 319, 199);

void BM_GetBlock20(benchmark::State& state) {
  GraphicsMachine g;
  device::BlockBuffer block{};
  for (auto _ : state) {
    // 129 to 148 and 26 to 45 are 20 pixels each; with the 4-byte header they fill the 404-byte
    // buffer exactly.
    device::GetBlock(g.m, 129, 26, 148, 45, block);
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GetBlock20);

void BM_PutBlock20(benchmark::State& state) {
  GraphicsMachine g;
  device::BlockBuffer block{};
  // The block needs a real header before the loop, since PutBlock raises an error for the height
  // of 0 in a zeroed buffer.
  device::GetBlock(g.m, 129, 26, 148, 45, block);
  for (auto _ : state) {
    device::PutBlock(g.m, 40, 60, block);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PutBlock20);

}  // namespace
