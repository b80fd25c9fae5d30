// The tile editor open on a known picture, for the tool tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "device/screen.h"
#include "editor/editor.h"
#include "editor/tools.h"
#include "support/harness.h"

namespace tesselo::editor {

// A colour for every Preview pixel, 16 or above so that the colour shifts move it; neighbours
// differ, and so do the pixels that a wrap-around brings together.
inline uint8_t PatternColour(int x, int y) {
  return static_cast<uint8_t>(16 + (x * 11 + y * 53) % 240);
}

using testing::TileFileBytes;

class ToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.StartScreen();
    OpenTileEditor(ed);
    for (int y = 1; y <= 20; ++y) {
      for (int x = 1; x <= 20; ++x) SetPreview(x, y, PatternColour(x, y));
    }
    RedrawGrid(ed);
  }

  // Presses the cell in `column`, `row` of the tool-button row, with `script` added first
  // (one step for the hold pause's mouse read, keys for the prompts).
  void Press(int column, int row, std::string_view script = "wait 1") {
    t.Script(script);
    ed.HitCellX = static_cast<int16_t>(10 * column);
    ed.HitCellY = static_cast<int16_t>(159 + 10 * row);
    RunTool(ed);
  }

  // Pixel (x, y) of the Preview, both from 1.
  uint8_t Preview(int x, int y) const { return t.Pixel(128 + x, 25 + y); }
  void SetPreview(int x, int y, int colour) {
    device::SetPixel(t.m, static_cast<int16_t>(128 + x), static_cast<int16_t>(25 + y),
                     static_cast<int16_t>(colour));
  }
  // All 400 Preview pixels, row by row.
  std::vector<uint8_t> PreviewPixels() const {
    std::vector<uint8_t> pixels;
    for (int y = 1; y <= 20; ++y) {
      for (int x = 1; x <= 20; ++x) pixels.push_back(Preview(x, y));
    }
    return pixels;
  }

  // Every grid cell's 4 x 4 interior shows its Preview pixel.
  ::testing::AssertionResult GridMirrorsPreview() const {
    for (int j = 1; j <= 20; ++j) {
      for (int i = 1; i <= 20; ++i) {
        for (int dy = 0; dy < 4; ++dy) {
          for (int dx = 0; dx < 4; ++dx) {
            const int got = t.Pixel(5 * i + 10 + dx, 5 * j + 22 + dy);
            if (got != Preview(i, j)) {
              return ::testing::AssertionFailure() << "cell (" << i << ", " << j << ") shows "
                                                   << got << ", Preview has " << int{Preview(i, j)};
            }
          }
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  // A screen written by a "dump" step: pixel (x, y).
  static uint8_t DumpPixel(const std::vector<uint8_t>& dump, int x, int y) {
    return dump.at(static_cast<size_t>(y) * 320 + static_cast<size_t>(x));
  }

  tesselo::testing::ScratchDir dir;
  tesselo::testing::TestProgram t;
  Editor& ed = t.ed;
};

}  // namespace tesselo::editor
