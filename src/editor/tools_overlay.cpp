// OverlayTile: another tile file laid over the tile from its top-left pixel, one colour of it
// transparent.
#include <algorithm>
#include <cmath>
#include <string>

#include "device/image_format.h"
#include "device/screen.h"
#include "device/seqfile.h"
#include "editor/tools_internal.h"
#include "toolkit/boxes.h"
#include "toolkit/mouse.h"

namespace tesselo::editor::tools {

int16_t MaskColour(const std::string& text) {
  const double value = device::NumberItemValue(text);
  // Checked before rounding, which could not hold a value this far out anyway.
  if (!std::isfinite(value) || value < -1.0 || value > 256.0) return 0;
  const int32_t colour = device::RoundHalfEven(value);
  if (colour < 0 || colour > 255) return 0;
  return static_cast<int16_t>(colour);
}

ToolEnd OverlayTile(Editor& ed) {
  device::Machine& m = ed.tk.machine;
  toolkit::Toolkit& tk = ed.tk;
  if (!PromptAndLoadSpareBlock(ed, "Overlay...")) return ToolEnd::kEnded;
  ShowSpareBlockInWell(ed, 129, 60);

  // The overlay is read back from the OverlayBox, so it never reaches past its 20 x 20 pixels.
  const int overlay_width = std::clamp(device::RoundedBlockWidth(ed.SpareBlock), 0, 20);
  const int overlay_height = std::clamp(device::BlockHeight(ed.SpareBlock), 0, 20);

  toolkit::DrawPromptBox(tk, "Mask Color");
  const std::string typed = toolkit::EnterText(tk, 132, 96, 3);
  toolkit::RemovePromptBox(tk);
  const int16_t mask = MaskColour(typed);

  toolkit::HideMouse(tk);
  for (int y = 1; y <= overlay_height; ++y) {
    for (int x = 1; x <= overlay_width; ++x) {
      const int16_t c =
          device::GetPixel(m, static_cast<int16_t>(128 + x), static_cast<int16_t>(59 + y));
      if (c != mask) SetTilePixel(ed, x, y, c);
    }
  }
  RedrawGrid(ed);
  toolkit::ShowMouse(tk);
  return ToolEnd::kHighlight;
}

}  // namespace tesselo::editor::tools
