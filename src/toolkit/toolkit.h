// The screen toolkit's state: the font, the pointer's hide depth, the pause, the screen area
// saved under the open box, and the menu state every pull-down menu shares.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "device/machine.h"

namespace tesselo::toolkit {

struct MouseState {
  int16_t left = 0;   // -1 while down
  int16_t right = 0;  // -1 while down
  int16_t x = 0;      // driver units 0..640
  int16_t y = 0;      // 0..200
};

// Font cells indexed [code 0..128][row 0..8][column 0..6]; rows and columns from 1 are filled.
using FontTable = std::array<std::array<std::array<int16_t, 7>, 9>, 129>;

// Menu state shared by the File, Edit and Program menus.
struct MenuState {
  bool MenuReopenBlock = false;     // a menu closed on the bar; none opens until a release
  bool MenuPressHeld = false;       // the press that opened the menu is still down
  bool MenuHighlightShown = false;  // an item of the open menu is drawn lit
  int16_t MenuHoverItem = 0;
  int16_t MenuLitItem = 0;
  // Item tables, filled at start-up.
  std::vector<std::string> FileItems;
  std::vector<std::string> EditItems;
  std::vector<std::string> ProgramItems;
};

class Toolkit {
 public:
  explicit Toolkit(device::Machine& machine);

  device::Machine& machine;

  FontTable Font{};
  MenuState menu;

  // How many hides the pointer is behind its visible level, as the driver counts them; lets a
  // box that waits for a click show the pointer even when its caller had hidden it.
  int PointerHideDepth = 1;

  // The left press that chose a menu item or closed a notice or error box: it has done its
  // work, and nothing else may take it (the editor would paint with it). The first mouse read
  // that sees the left button up clears it.
  bool LeftPressUsedUp = false;

  // Set by the first Pause of the run, which only calibrates.
  bool PauseCalibrated = false;

  // The screen area under the open menu, box or notice: 16,001 16-bit words.
  std::array<uint8_t, 32002> SaveUnderBuffer{};
};

}  // namespace tesselo::toolkit
