// Whether the tile differs from its file: the tile as it stood when it was last loaded, saved,
// or blanked by New or Close, against the tile as it stands now. The host hears of each change,
// so a browser tab can ask before it is closed over work not yet saved.
#include <cstddef>

#include "device/screen.h"
#include "device/text.h"
#include "editor/editor.h"
#include "editor/layout.h"

namespace tesselo::editor {
namespace {

bool SameAsKept(Editor& ed) {
  const KeptTile& kept = ed.Kept;
  if (kept.width != ed.TileWidth || kept.height != ed.TileHeight) return false;
  device::Machine& m = ed.tk.machine;
  size_t i = 0;
  for (int16_t y = 0; y < ed.TileHeight; ++y) {
    for (int16_t x = 0; x < ed.TileWidth; ++x) {
      const int16_t pixel = device::GetPixel(m, static_cast<int16_t>(kPreviewLeft + x),
                                             static_cast<int16_t>(kPreviewTop + y));
      if (pixel != kept.pixels[i++]) return false;
    }
  }
  return true;
}

}  // namespace

void KeepTile(Editor& ed) {
  KeptTile& kept = ed.Kept;
  kept.width = ed.TileWidth;
  kept.height = ed.TileHeight;
  device::Machine& m = ed.tk.machine;
  size_t i = 0;
  for (int16_t y = 0; y < ed.TileHeight; ++y) {
    for (int16_t x = 0; x < ed.TileWidth; ++x) {
      kept.pixels[i++] = static_cast<uint8_t>(device::GetPixel(
          m, static_cast<int16_t>(kPreviewLeft + x), static_cast<int16_t>(kPreviewTop + y)));
    }
  }
}

void TellIfUnsaved(Editor& ed) {
  if (!ed.EditorActive) return;
  const bool unsaved = !SameAsKept(ed);
  if (unsaved == ed.Kept.told_unsaved) return;
  ed.Kept.told_unsaved = unsaved;
  device::TellUnsavedWork(ed.tk.machine, unsaved);
}

}  // namespace tesselo::editor
