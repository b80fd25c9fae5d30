/*
 * Shows a greeting box over the current screen, waits for a press or key and puts the old screen
 * back. The area read into SaveUnderBuffer is the one written back at the end, so nothing in
 * between may use that buffer.
 */
#include "device/blocks.h"
#include "device/screen.h"
#include "toolkit/boxes.h"
#include "toolkit/font.h"
#include "toolkit/mouse.h"

namespace tesselo::toolkit {

namespace {

struct WelcomeLine {
  const char* text;
  int16_t colour;
  int16_t y;
  int16_t step;
};

// The blanks at the ends belong to the lines: they take part in the centring.
constexpr WelcomeLine kWelcomeLines[] = {
    {"Welcome to Tesselo beta .05,", 31, 44, -1},
    {"the future of QBasic image creation and", 23, 60, 1},
    {"management. Tesselo's wide array of    ", 23, 68, 1},
    {"tools let you make the most of your    ", 23, 76, 1},
    {"QBasic graphics, and improve your games", 23, 84, 1},
    {"and programs dramatically. Happy codin!", 23, 92, 1},
    {"Press a key to go on!", 70, 112, 1},
    {"NOTE: This is a beta version and not ", 40, 132, 1},
    {"      all items will work. Look for  ", 40, 140, 1},
    {"      newer versions of Tesselo soon!", 40, 148, 1},
    {"Corvanta Productions", 174, 158, -1},
};

}  // namespace

void ShowWelcome(Toolkit& tk) {
  device::Machine& m = tk.machine;
  // The pointer is hidden before each block copy, so its image is neither saved with the
  // background nor left behind.
  HideMouse(tk);
  // Even with both corners counted, 241 x 131 = 31,571 one-byte pixels fit the 32,002-byte buffer.
  device::GetBlock(m, 40, 40, 280, 170, tk.SaveUnderBuffer);
  DrawRaisedBox(tk, 40, 40, 280, 170);
  for (const WelcomeLine& line : kWelcomeLines) {
    DrawText(tk, line.text, line.colour, -1, line.y, 1, line.step);
  }
  ShowMouse(tk);
  Pause(tk, 500);
  WaitForLeftPressOrKey(tk);
  HideMouse(tk);
  device::PutBlock(m, 40, 40, tk.SaveUnderBuffer, device::PutAction::kCopy);
  ShowMouse(tk);
}

}  // namespace tesselo::toolkit
