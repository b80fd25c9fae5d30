// What the scripted host costs a step, without the program: reading a replay of painting and
// tool presses (the mix bench/replay_script.sh writes for make perf), and answering the mouse
// reads and key polls that take its steps.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_host.h"

namespace {

using tesselo::platform::Console;
using tesselo::platform::HeadlessHost;
using tesselo::platform::HostFileSystem;
using tesselo::platform::MouseRegisters;
using tesselo::platform::ParseScript;
using tesselo::platform::ProgramExit;
using tesselo::platform::ScriptStep;

// `steps` lines: colour picks with both buttons, drags along a grid row with each, and a tool
// press, over and over.
std::string Replay(int steps) {
  std::string script;
  int written = 0;
  const auto out = [&](const std::string& line) {
    if (written++ < steps) script += line + "\n";
  };
  for (int cycle = 0; written < steps; ++cycle) {
    for (const char* button : {"left", "right"}) {
      out("move " + std::to_string(534 + 10 * (cycle % 8)) + " 27");
      out(std::string("down ") + button);
      out(std::string("up ") + button);
    }
    for (const char* button : {"left", "right"}) {
      const std::string y = std::to_string(29 + 5 * (cycle % 16));
      out("move 32 " + y);
      out(std::string("down ") + button);
      for (int i = 1; i <= 16; ++i) out("move " + std::to_string(2 * (5 * i + 12)) + " " + y);
      out(std::string("up ") + button);
    }
    out("move 70 173");
    out("down left");
    out("up left");
  }
  return script;
}

constexpr int kSteps = 20000;

void BM_ParseReplay(benchmark::State& state) {
  const std::string script = Replay(kSteps);
  for (auto _ : state) {
    std::vector<ScriptStep> steps = ParseScript(script, "replay");
    benchmark::DoNotOptimize(steps.data());
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_ParseReplay);

// Every step taken by a mouse read, as the editor's main loop takes them.
void BM_AnswerReplay(benchmark::State& state) {
  const std::vector<ScriptStep> steps = ParseScript(Replay(kSteps), "replay");
  for (auto _ : state) {
    HeadlessHost host(steps, std::make_unique<HostFileSystem>(std::vector<std::filesystem::path>{}),
                      std::make_unique<Console>());
    MouseRegisters regs;
    try {
      for (;;) {
        regs.ax = 3;
        host.MouseCall(regs);
        benchmark::DoNotOptimize(regs);
      }
    } catch (const ProgramExit&) {
    }
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_AnswerReplay);

}  // namespace
