/*
 * Builds tile files in memory and reads areas of the program's screen back for comparison. A tile
 * file is made from the inside out: pixels, then a block header, then the file header. The
 * EditorTest methods work on fixed screen places, the Preview at (129, 26) and the grid of 5-pixel
 * cells at (14, 26), and change the editor by its own drawing functions or by script steps.
 */
#include "editor/editor_fixture.h"

#include <string>

#include "device/screen.h"
#include "editor/editor.h"

namespace tesselo::editor::test {

std::vector<uint8_t> ImageFileBytes(const std::vector<uint8_t>& data) {
  const size_t n = data.size();
  // The data length sits in the last two bytes, low byte first: 404 bytes of data give 0x94, 0x01.
  // Lengths above 65,535 do not fit.
  std::vector<uint8_t> bytes = {
      0xFD, 0x00, 0x00, 0xCA, 0x01, static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>(n >> 8)};
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

std::vector<uint8_t> BlockBytes(int width_bits, int height, const std::vector<uint8_t>& pixels) {
  // The width field counts bits at 8 to a pixel, so 20 pixels are stored as 160, or 0xA0 0x00,
  // while the height is in plain rows.
  std::vector<uint8_t> bytes = {
      static_cast<uint8_t>(width_bits & 0xFF), static_cast<uint8_t>(width_bits >> 8),
      static_cast<uint8_t>(height & 0xFF), static_cast<uint8_t>(height >> 8)};
  bytes.insert(bytes.end(), pixels.begin(), pixels.end());
  return bytes;
}

std::vector<uint8_t> PatternTileFile(int w, int h) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) pixels.push_back(Pattern(x, y));
  }
  return ImageFileBytes(BlockBytes(8 * w, h, pixels));
}

std::vector<uint8_t> DumpedScreen(const testing::ScratchDir& dir, const std::string& name) {
  std::vector<uint8_t> bytes = dir.Read(name);
  // Cuts off what follows the pixels, and fills a shorter dump up with zeros.
  bytes.resize(platform::kScreenBytes);
  return bytes;
}

// Both corners are included, so x from 129 to 148 is 20 pixels.
std::vector<uint8_t> Region(const std::vector<uint8_t>& screen, int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> pixels;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) pixels.push_back(screen[y * platform::kScreenWidth + x]);
  }
  return pixels;
}

// Members are built in the order declared: the scratch directory exists before the program, and
// `ed` refers to a program already built.
EditorTest::EditorTest() : t(""), ed(t.ed) {
  t.StartScreen();
}

std::vector<uint8_t> EditorTest::Preview() const {
  return Region(t.Screen(), 129, 26, 148, 45);
}

std::optional<uint8_t> EditorTest::Cell(int i, int j) const {
  // Takes the 4 x 4 inside of a cell without its grid lines. Cell (2, 5) covers x 20 to 23 and y
  // 47 to 50.
  const std::vector<uint8_t> pixels =
      Region(t.Screen(), 5 * i + 10, 5 * j + 22, 5 * i + 13, 5 * j + 25);
  for (uint8_t p : pixels) {
    if (p != pixels[0]) return std::nullopt;
  }
  return pixels[0];
}

void EditorTest::PaintPattern() {
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      device::SetPixel(t.m, static_cast<int16_t>(129 + x), static_cast<int16_t>(26 + y),
                       Pattern(x, y));
    }
  }
  RedrawGrid(ed);
}

void EditorTest::SetSize(int16_t w, int16_t h) {
  ed.TileWidth = w;
  ed.TileHeight = h;
  DrawGrid(ed);
}

::testing::AssertionResult EditorTest::GridLinesWithOutline(int x2, int y2) const {
  for (int y = 26; y <= 126; ++y) {
    for (int x = 14; x <= 114; ++x) {
      // Lines lie every 5 pixels from the corner (14, 26), 21 each way for 20 cells.
      const bool on_line = (x - 14) % 5 == 0 || (y - 26) % 5 == 0;
      if (!on_line) continue;
      const bool on_outline =
          ((x == 14 || x == x2) && y <= y2) || ((y == 26 || y == y2) && x <= x2);
      const int expected = on_outline ? 26 : 21;
      if (t.Pixel(x, y) != expected) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                             << int{t.Pixel(x, y)} << ", expected " << expected;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

void EditorTest::ChooseFileItem(int k) {
  // Menu items are 9 rows apart, so item 1 is pressed at y 16. The x is in driver units, where 20
  // is screen column 10.
  t.Script("move 20 " + std::to_string(9 * k + 7) + "\ndown left\nup left\n");
}

}  // namespace tesselo::editor::test
