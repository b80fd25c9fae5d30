// Shared pieces of the toolkit tests: glyphs made to order, a patterned screen, and a host that
// records what the program asks of the mouse driver.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_host.h"
#include "shell/program.h"
#include "support/harness.h"
#include "toolkit/mouse.h"
#include "toolkit/toolkit.h"

namespace tesselo::toolkit_test {

// Rows are top to bottom; in each row character k is the cell of column k + 1 ('0'..'9').
inline void SetGlyph(toolkit::Toolkit& tk, unsigned char code,
                     const std::vector<std::string_view>& rows) {
  for (auto& row : tk.Font[code]) row.fill(0);
  for (size_t r = 0; r < rows.size() && r < 8; ++r) {
    for (size_t c = 0; c < rows[r].size() && c < 6; ++c) {
      tk.Font[code][r + 1][c + 1] = static_cast<int16_t>(rows[r][c] - '0');
    }
  }
}

inline void SetSolidGlyph(toolkit::Toolkit& tk, unsigned char code) {
  SetGlyph(tk, code, std::vector<std::string_view>(8, "111111"));
}

// A screen where almost every pixel differs from its neighbours, so a misplaced restore shows.
inline void FillPattern(device::Machine& m) {
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      m.video.pixels[y * platform::kScreenWidth + x] =
          static_cast<uint8_t>((x * 7 + y * 13) & 0xff);
    }
  }
  m.Touch();
}

// A program in graphics mode, with its font and mouse, over the patterned screen: where the
// boxes that wait for a left press or a key are tried, one row of `Row` at a time.
template <typename Row>
class PatternedScreenTest : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    t.EnterGraphicsWithFontAndMouse();
    FillPattern(t.m);
  }
  testing::ScratchDir dir;
  testing::TestProgram t;
};

// Carries out `steps` script steps by reading the mouse, before the code under test runs.
inline void TakeSteps(toolkit::Toolkit& tk, int steps) {
  for (int i = 0; i < steps; ++i) toolkit::ReadMouse(tk);
}

inline int CountSteps(std::string_view script) {
  int steps = 0;
  bool in_line = false;
  for (char c : script) {
    if (c == '\n') {
      in_line = false;
    } else if (!in_line && c != ' ') {
      in_line = true;
      ++steps;
    }
  }
  return steps;
}

// A screen written by the script's dump step: 64,000 pixels, then the palette.
class ScreenDump {
 public:
  explicit ScreenDump(const std::string& file) : bytes_(testing::ReadFileBytes(file)) {}
  uint8_t at(int x, int y) const { return bytes_.at(y * platform::kScreenWidth + x); }

 private:
  std::vector<uint8_t> bytes_;
};

// Runs `body` until it returns or the script is used up (nullopt then).
template <typename F>
auto UntilScriptEnds(F body) -> std::optional<decltype(body())> {
  try {
    return body();
  } catch (const platform::ProgramExit&) {
    return std::nullopt;
  }
}

// The headless host, counting driver functions and optionally answering in the driver's place.
class RecordingHost : public platform::HeadlessHost {
 public:
  using platform::HeadlessHost::HeadlessHost;

  void MouseCall(platform::MouseRegisters& regs) override {
    calls.push_back(regs.ax);
    if (answer) {
      answer(regs);
      return;
    }
    platform::HeadlessHost::MouseCall(regs);
  }

  int Count(int16_t function) const {
    int n = 0;
    for (int16_t f : calls) n += f == function ? 1 : 0;
    return n;
  }

  std::vector<int16_t> calls;
  std::function<void(platform::MouseRegisters&)> answer;
};

// A program over a RecordingHost.
struct RecordedProgram {
  explicit RecordedProgram(std::string_view script) : host(script), program(host, "") {}
  RecordingHost host;
  shell::Program program;
  toolkit::Toolkit& tk = program.toolkit;
  device::Machine& m = program.machine;
};

}  // namespace tesselo::toolkit_test
