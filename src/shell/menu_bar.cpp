/*
 * Covers the 320 x 200 screen with the background picture, which must be loaded first, then paints
 * the menu strip over the top.
 */
#include "device/blocks.h"
#include "device/screen.h"
#include "shell/program.h"
#include "toolkit/font.h"

namespace tesselo::shell {

void DrawMenuBar(Program& p) {
  device::Machine& m = p.machine;
  for (int16_t i = 0; i <= 9; ++i) {
    for (int16_t j = 0; j <= 15; ++j) {
      device::PutBlock(m, static_cast<int16_t>(20 * j), static_cast<int16_t>(20 * i),
                       p.editor.BackgroundPicture, device::PutAction::kCopy);
    }
  }
  device::FillBox(m, 0, 0, 319, 10, 55);
  device::DrawLine(m, 0, 11, 319, 11, 51);
  // Step -1 shades the glyph rows from 30 down to 23.
  toolkit::DrawText(p.toolkit, " File  Edit  Program  Tools                      Help", 31, 0, 1, 1,
                    -1);
}

}  // namespace tesselo::shell
