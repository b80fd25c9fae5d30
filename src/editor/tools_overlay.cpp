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
namespace {

// A colour index has at most three digits.
constexpr int16_t kColourLength = 3;

}  // namespace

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
  ShowSpareBlockInWell(ed, kOverlayBoxLeft, kOverlayBoxTop);

  // The overlay is read back from the OverlayBox, so it never reaches past its 20 x 20 pixels.
  const int overlay_width = std::clamp<int>(device::RoundedBlockWidth(ed.SpareBlock), 0, kWellSide);
  const int overlay_height = std::clamp<int>(device::BlockHeight(ed.SpareBlock), 0, kWellSide);

  const int16_t mask = MaskColour(toolkit::PromptForText(tk, "Mask Color", kColourLength));

  toolkit::HideMouse(tk);
  for (int y = 1; y <= overlay_height; ++y) {
    for (int x = 1; x <= overlay_width; ++x) {
      const int16_t c = device::GetPixel(m, static_cast<int16_t>(kOverlayBoxLeft - 1 + x),
                                         static_cast<int16_t>(kOverlayBoxTop - 1 + y));
      if (c != mask) SetTilePixel(ed, x, y, c);
    }
  }
  RedrawGrid(ed);
  toolkit::ShowMouse(tk);
  return ToolEnd::kHighlight;
}

}  // namespace tesselo::editor::tools
