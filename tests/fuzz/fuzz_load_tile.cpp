// The editor's tile loading on any file, error box included: a file that is no tile of 1..20
// by 1..20 pixels is reported in the box (answered by the script's key) and changes nothing;
// a tile is shown in the Preview pixel for pixel and sets the size.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "device/screen.h"
#include "editor/editor.h"
#include "editor/tile_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/host.h"

using namespace tesselo;

namespace {

constexpr int kPreviewLeft = 129, kPreviewTop = 26;

uint8_t PreviewPixel(const fuzz::FuzzProgram& p, int x, int y) {
  return p.program.machine.video.pixels[(kPreviewTop + y) * 320 + kPreviewLeft + x];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzProgram p("key Esc\nwait 4\nmove 0 0\n");
  p.StartScreen();
  editor::Editor& ed = p.program.editor;
  // A tile of 7 x 5 in the editor, every Preview pixel set.
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      device::SetPixel(p.program.machine, static_cast<int16_t>(kPreviewLeft + x),
                       static_cast<int16_t>(kPreviewTop + y), static_cast<int16_t>(1 + x + 20 * y));
    }
  }
  ed.TileWidth = 7;
  ed.TileHeight = 5;
  p.files->Put("fuzz.tsl", {data, size});
  const auto screen = p.program.machine.video.pixels;

  std::string name = "fuzz";
  try {
    editor::LoadTile(ed, name);
  } catch (const platform::ProgramExit&) {
    fuzz::Check(false, "the error box waited beyond the key that answers it");
  }

  // The model: the image file's data, at most 404 bytes, as a block whose rounded width and
  // height must be 1..20; bytes the data does not reach read as 0.
  const size_t length = size >= 7 ? (data[5] | (data[6] << 8)) : 0;
  const bool image = size >= 7 && length <= 404 && size - 7 >= length;
  std::vector<uint8_t> block(404, 0);
  if (image) std::copy_n(data + 7, length, block.begin());
  const int width = static_cast<int>(std::nearbyint((block[0] | (block[1] << 8)) / 8.0));
  const int height = block[2] | (block[3] << 8);
  const bool tile = image && width >= 1 && width <= 20 && height >= 1 && height <= 20;

  fuzz::Check(p.host.mouse().show_count() == 0, "the pointer is not visible after loading");
  fuzz::Check(p.program.toolkit.PointerHideDepth == 0, "the pointer's hide depth is off");
  if (!tile) {
    fuzz::Check(p.host.steps_left() == 1, "a refused file did not show the error box");
    fuzz::Check(ed.TileWidth == 7 && ed.TileHeight == 5, "a refused file changed the size");
    fuzz::Check(p.program.machine.video.pixels == screen, "a refused file changed the screen");
    return 0;
  }
  fuzz::Check(p.host.steps_left() == 3, "a tile showed the error box");
  fuzz::Check(ed.TileWidth == width && ed.TileHeight == height, "the tile has the wrong size");
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const uint8_t expected = x < width && y < height ? block[4 + y * width + x] : 0;
      fuzz::Check(PreviewPixel(p, x, y) == expected, "the Preview does not show the tile");
    }
  }
  return 0;
}
