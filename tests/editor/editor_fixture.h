// A fresh program with the start-up screen drawn, in a scratch directory, for the editor's
// suites; and small helpers to write tile files and read parts of the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "support/harness.h"

namespace tesselo::editor::test {

// A pixel pattern that differs from its neighbours and is never 0.
inline uint8_t Pattern(int x, int y) {
  return static_cast<uint8_t>(1 + (7 * x + 13 * y) % 250);
}

// An image file holding `data`, as the program writes it.
std::vector<uint8_t> ImageFileBytes(const std::vector<uint8_t>& data);
// A block's bytes: the header (width field, height), then `pixels`.
std::vector<uint8_t> BlockBytes(int width_bits, int height, const std::vector<uint8_t>& pixels);
// The bytes of a w x h tile file whose pixel (x, y), from 0, is Pattern(x, y).
std::vector<uint8_t> PatternTileFile(int w, int h);

// The first 64,000 bytes of a screen dump written by the script's "dump" step.
std::vector<uint8_t> DumpedScreen(const testing::ScratchDir& dir, const std::string& name);
// The pixels of the rectangle (x1, y1)-(x2, y2) of a 320 x 200 screen, row by row.
std::vector<uint8_t> Region(const std::vector<uint8_t>& screen, int x1, int y1, int x2, int y2);

class EditorTest : public ::testing::Test {
 protected:
  EditorTest();

  // The 400 pixels of the Preview, row by row.
  std::vector<uint8_t> Preview() const;
  // The colour of grid cell (i, j), from 1, or nullopt when its 16 pixels differ.
  std::optional<uint8_t> Cell(int i, int j) const;
  // Fills the Preview with Pattern and repaints the grid, as painting would have left it.
  void PaintPattern();
  // Sets the tile size and draws its outline.
  void SetSize(int16_t w, int16_t h);
  // Whether every grid-line pixel is 21, except the outline (14, 26)-(x2, y2) in 26.
  ::testing::AssertionResult GridLinesWithOutline(int x2, int y2) const;
  // Appends the steps that choose File menu item k with a left press (then released).
  void ChooseFileItem(int k);

  testing::ScratchDir dir;
  testing::TestProgram t;
  Editor& ed;
};

}  // namespace tesselo::editor::test
