// The tools that show other pictures: the tile 3 x 3, another tile over it, a reference tile.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "device/screen.h"
#include "device/text.h"
#include "editor/tools_fixture.h"
#include "toolkit/mouse.h"

namespace tesselo::editor {
namespace {

// Runs the tools that draw other pictures on the editor's screen, and checks both what they show
// and what they leave behind. What is visible only while a tool waits is caught by a dump step in
// the key script and read back from the scratch directory; the rest is read from the live screen
// after the press. Tile files are written before the press, because the tools load them by the
// name typed at the prompt. Cancelled and failed loads must leave the whole screen as it was.
struct TiledCase {
  int width;
  int height;
};

void PrintTo(const TiledCase& c, std::ostream* os) {
  *os << c.width << " x " << c.height;
}

class ViewTiledTest : public ToolsTest, public ::testing::WithParamInterface<TiledCase> {};

TEST_P(ViewTiledTest, ShowsNineCopiesInAPanelUntilAKeyThenRestores) {
  const auto [w, h] = GetParam();
  ed.TileWidth = static_cast<int16_t>(w);
  ed.TileHeight = static_cast<int16_t>(h);
  const std::vector<uint8_t> before = t.Screen();
  // The dump comes before Esc, so the file holds the screen with the panel still open.
  Press(9, 1, "dump tiled.bin\nkey Esc\nwait 1");
  EXPECT_EQ(t.Screen(), before);

  const std::vector<uint8_t> shown = dir.Read("tiled.bin");
  // Across, the panel has 4 frame pixels, a black one, 3 * w of tile, a black one and 4 more of
  // frame; starting at 159, that ends at 168 + 3 * w. The height works the same way from 21.
  const int right = 168 + 3 * w;
  const int bottom = 30 + 3 * h;
  // Frame colours from the outermost ring inwards, the same at both corners.
  const int rings[] = {19, 21, 22, 21};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE("ring " + std::to_string(k));
    EXPECT_EQ(DumpPixel(shown, 159 + k, 21 + k), rings[k]);
    EXPECT_EQ(DumpPixel(shown, right - k, bottom - k), rings[k]);
  }
  // The pixel diagonally past the corner keeps its old colour, so the panel is no larger than
  // computed.
  EXPECT_EQ(DumpPixel(shown, right + 1, bottom + 1), before[(bottom + 1) * 320 + right + 1]);
  // One black pixel between the copies and the frame on every side.
  for (int x = 163; x <= right - 4; ++x) {
    EXPECT_EQ(DumpPixel(shown, x, 25), 0);
    EXPECT_EQ(DumpPixel(shown, x, bottom - 4), 0);
  }
  for (int y = 25; y <= bottom - 4; ++y) {
    EXPECT_EQ(DumpPixel(shown, 163, y), 0);
    EXPECT_EQ(DumpPixel(shown, right - 4, y), 0);
  }
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      for (int y = 1; y <= h; ++y) {
        for (int x = 1; x <= w; ++x) {
          // The Preview ends at x = 148, left of the panel, so it can be read from the live screen
          // after the panel has closed.
          ASSERT_EQ(DumpPixel(shown, 163 + i * w + x, 25 + j * h + y), Preview(x, y))
              << "copy (" << i << ", " << j << ") pixel (" << x << ", " << y << ")";
        }
      }
    }
  }
}

// 20 x 20 gives the panel (159, 21) to (228, 90).
INSTANTIATE_TEST_SUITE_P(Sizes, ViewTiledTest,
                         ::testing::Values(TiledCase{20, 20}, TiledCase{3, 2}, TiledCase{1, 1},
                                           TiledCase{16, 16}));

TEST_F(ToolsTest, ViewTiledUsesUpTheKeyThatClosesIt) {
  Press(9, 1, "key x\nwait 2");
  EXPECT_EQ(device::PollKey(t.m), "");
}

TEST_F(ToolsTest, ViewTiledClosedByTheLeftButtonLeavesAWaitingKeyAlone) {
  // ReadMouse below runs the key step, so x is already waiting when the tool starts and the button
  // press is still to come.
  t.Script("key x\ndown left\nwait 2");
  toolkit::ReadMouse(t.tk);  // the key is typed and waits
  const std::vector<uint8_t> before = t.Screen();
  Press(9, 1, "");
  EXPECT_EQ(t.Screen(), before);
  EXPECT_EQ(device::PollKey(t.m), "x");
}

// A 10 x 10 overlay: its colours 0, 2 and 7 can each be the transparent one.
uint8_t OverlayColour(int x, int y) {
  static const uint8_t kSpecial[] = {0, 2, 7};
  // Along a row, three of every five pixels take a special colour: (1, 2) gives k = 0 and colour
  // 0, while (1, 1) gives k = 3 and 20 + 20 = 40. The ordinary colours start at 20, so they never
  // equal a mask under test.
  const int k = (x + 2 * y) % 5;
  return k < 3 ? kSpecial[k] : static_cast<uint8_t>(20 + (x * 7 + y * 13) % 200);
}

std::vector<uint8_t> OverlayPixels(int w, int h) {
  std::vector<uint8_t> pixels;
  for (int y = 1; y <= h; ++y) {
    for (int x = 1; x <= w; ++x) pixels.push_back(OverlayColour(x, y));
  }
  return pixels;
}

// The mask is the colour expected to result from mask_keys, not always the number typed. The file
// is ov.tsl in every case, whatever typed_name says.
struct OverlayCase {
  const char* name;
  int width;
  int height;
  const char* typed_name;
  const char* mask_keys;
  int mask;
};

void PrintTo(const OverlayCase& c, std::ostream* os) {
  *os << c.name;
}

class OverlayTest : public ToolsTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(OverlayTest, CopiesTheOverlayExceptTheMaskColour) {
  const OverlayCase& c = GetParam();
  dir.Write("ov.tsl", TileFileBytes(c.width, c.height, OverlayPixels(c.width, c.height)));
  device::FillBox(t.m, 129, 60, 148, 79, 33);  // something old in the OverlayBox
  const std::vector<uint8_t> screen = t.Screen();
  const std::vector<uint8_t> before = PreviewPixels();

  Press(10, 1, std::string("type ") + c.typed_name + "\nkey Enter\n" + c.mask_keys);

  for (int y = 1; y <= 20; ++y) {
    for (int x = 1; x <= 20; ++x) {
      const bool covered = x <= c.width && y <= c.height;
      const uint8_t old = before[(y - 1) * 20 + (x - 1)];
      // With mask 0, pixel (1, 2) keeps its old 133 because the overlay is 0 there, while (1, 1)
      // becomes 40. The overlay's own size limits the copy, not the 16 x 16 tile.
      const uint8_t want = covered && OverlayColour(x, y) != c.mask ? OverlayColour(x, y) : old;
      ASSERT_EQ(Preview(x, y), want) << "pixel (" << x << ", " << y << ")";
      // The box shows the overlay with its mask colour left in, and 0 beyond the overlay's edge,
      // where the old 33 must be cleared.
      ASSERT_EQ(t.Pixel(128 + x, 59 + y), covered ? OverlayColour(x, y) : 0)
          << "OverlayBox pixel (" << x << ", " << y << ")";
    }
  }
  EXPECT_TRUE(GridMirrorsPreview());
  EXPECT_EQ(ed.TileWidth, 16);
  EXPECT_EQ(ed.TileHeight, 16);
  // Both prompts are gone.
  for (int y = 80; y <= 121; ++y) {
    // The check starts at row 80 because the OverlayBox, which does change, ends at row 79.
    for (int x = 120; x <= 190; ++x) ASSERT_EQ(t.Pixel(x, y), screen[y * 320 + x]);
  }
}

// Esc at the mask prompt does not cancel the tool: the overlay is still copied, with mask 0.
INSTANTIATE_TEST_SUITE_P(
    Masks, OverlayTest,
    ::testing::Values(OverlayCase{"Mask0", 10, 10, "ov", "type 0\nkey Enter", 0},
                      OverlayCase{"Mask300Is0", 10, 10, "ov", "type 300\nkey Enter", 0},
                      OverlayCase{"MaskMinus1Is0", 10, 10, "ov", "type -1\nkey Enter", 0},
                      OverlayCase{"Mask2Point5Is2", 10, 10, "ov", "type 2.5\nkey Enter", 2},
                      OverlayCase{"Mask7", 10, 10, "ov", "type 7\nkey Enter", 7},
                      OverlayCase{"EscIsMask0", 10, 10, "ov", "key Esc", 0},
                      OverlayCase{"NameCutAtDot", 10, 10, "ov.xyz", "type 2\nkey Enter", 2},
                      OverlayCase{"LargerThanTheTile", 20, 20, "ov", "type 7\nkey Enter", 7},
                      OverlayCase{"Narrow", 3, 18, "ov", "type 0\nkey Enter", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolsTest, ViewTileShowsTheReferenceTileAndLeavesTheTileAlone) {
  dir.Write("ref.tsl", TileFileBytes(5, 7, OverlayPixels(5, 7)));
  // An old colour in the box shows that the pixels outside the 5 x 7 tile are cleared, not just
  // skipped.
  device::FillBox(t.m, 129, 94, 148, 113, 33);
  const std::vector<uint8_t> before = PreviewPixels();
  Press(9, 2, "type ref\nkey Enter");
  for (int y = 1; y <= 20; ++y) {
    for (int x = 1; x <= 20; ++x) {
      const bool covered = x <= 5 && y <= 7;
      ASSERT_EQ(t.Pixel(128 + x, 93 + y), covered ? OverlayColour(x, y) : 0)
          << "ReferenceBox pixel (" << x << ", " << y << ")";
    }
  }
  EXPECT_EQ(PreviewPixels(), before);
  EXPECT_EQ(ed.TileWidth, 16);
  EXPECT_EQ(ed.TileHeight, 16);
}

struct NothingCase {
  const char* name;
  int column;
  int row;
  const char* script;
};

void PrintTo(const NothingCase& c, std::ostream* os) {
  *os << c.name;
}

class NothingChangesTest : public ToolsTest, public ::testing::WithParamInterface<NothingCase> {};

// An empty name ends the tool; a tile that cannot be loaded is reported in the error box,
// which saves its area only after the prompt's was put back.
TEST_P(NothingChangesTest, LeavesTheScreenAsItWas) {
  const NothingCase& c = GetParam();
  // The file ends after eleven bytes, where the pixels would begin.
  dir.Write("short.tsl", std::vector<uint8_t>{0xFD, 0, 0, 0xCA, 0x01, 0x94, 0x01, 0xA0, 0, 20, 0});
  // One column more than the 20 of the Preview, with all 21 * 5 = 105 pixels present, so the file
  // is not also too short.
  dir.Write("wide.tsl", TileFileBytes(21, 5, std::vector<uint8_t>(105, 9)));
  const std::vector<uint8_t> screen = t.Screen();
  const int16_t width = ed.TileWidth;
  const int16_t height = ed.TileHeight;
  Press(c.column, c.row, c.script);
  EXPECT_EQ(t.Screen(), screen);
  EXPECT_EQ(ed.TileWidth, width);
  EXPECT_EQ(ed.TileHeight, height);
  // No file may appear either, which is what the cancelled mask save could get wrong.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"short.tsl", "wide.tsl"}));
}

constexpr const char* kCancel = "key Esc";
// Enter ends the name prompt, and the Esc after it is for the error box.
constexpr const char* kMissing = "type nothere\nkey Enter\nkey Esc\nwait 3";
constexpr const char* kShort = "type short\nkey Enter\nkey Esc\nwait 3";
constexpr const char* kWide = "type wide\nkey Enter\nkey Esc\nwait 3";

INSTANTIATE_TEST_SUITE_P(Cases, NothingChangesTest,
                         ::testing::Values(NothingCase{"OverlayCancelled", 10, 1, kCancel},
                                           NothingCase{"OverlayMissing", 10, 1, kMissing},
                                           NothingCase{"OverlayShort", 10, 1, kShort},
                                           NothingCase{"OverlayTooWide", 10, 1, kWide},
                                           NothingCase{"ViewTileCancelled", 9, 2, kCancel},
                                           NothingCase{"ViewTileMissing", 9, 2, kMissing},
                                           NothingCase{"ViewTileTooWide", 9, 2, kWide},
                                           NothingCase{"SaveMaskCancelled", 2, 2, kCancel}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolsTest, AMissingTileIsReportedWithThePromptAlreadyGone) {
  const std::vector<uint8_t> before = t.Screen();
  Press(10, 1, "type nothere\nkey Enter\ndump box.bin\nkey Esc\nwait 3");
  const std::vector<uint8_t> shown = dir.Read("box.bin");
  // The error box covers the middle of the prompt box, not its lower part.
  bool box_drawn = false;
  // One differing pixel on row 90 is enough, since parts of the box may match what was there
  // before.
  for (int x = 90; x <= 230; ++x) box_drawn |= DumpPixel(shown, x, 90) != before[90 * 320 + x];
  EXPECT_TRUE(box_drawn);
  for (int y = 108; y <= 121; ++y) {
    // These rows belong to the prompt's area below the error box, so they match only if the prompt
    // was removed before the dump.
    for (int x = 120; x <= 190; ++x) ASSERT_EQ(DumpPixel(shown, x, y), before[y * 320 + x]);
  }
  EXPECT_EQ(t.Screen(), before);
}

}  // namespace
}  // namespace tesselo::editor
