// SaveMask: the tile's mask (255 where the tile is 0, 0 elsewhere) saved as a tile file. The
// mask is drawn into the Preview only for SaveTile to take; the Preview is put back after.
#include <string>

#include "device/blocks.h"
#include "editor/tile_file.h"
#include "editor/tools.h"
#include "editor/tools_internal.h"
#include "toolkit/boxes.h"
#include "toolkit/mouse.h"

namespace tesselo::editor {

void SaveMask(Editor& ed) {
  device::Machine& m = ed.tk.machine;
  toolkit::Toolkit& tk = ed.tk;
  std::string name = toolkit::PromptForText(tk, "Mask Name ", kTileNameLength);
  toolkit::HideMouse(tk);

  device::GetBlock(m, kPreviewLeft, kPreviewTop, kPreviewRight, kPreviewBottom, ed.SpareBlock);
  for (int y = 1; y <= ed.TileHeight; ++y) {
    for (int x = 1; x <= ed.TileWidth; ++x) {
      tools::SetTilePixel(ed, x, y, tools::GetTilePixel(ed, x, y) == 0 ? 255 : 0);
    }
  }
  // The mask's file is not the tile's: what the tile's file holds stays as it was.
  const KeptTile kept = ed.Kept;
  SaveTile(ed, name);
  ed.Kept = kept;
  device::PutBlock(m, kPreviewLeft, kPreviewTop, ed.SpareBlock);
  toolkit::ShowMouse(tk);
}

}  // namespace tesselo::editor
