// The program's whole access to the mouse driver.
#pragma once

#include <cstdint>

#include "toolkit/toolkit.h"

namespace tesselo::toolkit {

// Hands the four registers to the driver and takes them back.
void MouseCall(Toolkit& tk, int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx);
int16_t ResetMouse(Toolkit& tk);  // -1 when a driver is present
void ShowMouse(Toolkit& tk);
void HideMouse(Toolkit& tk);
// A reading with the left button up also ends a used-up press (Toolkit::LeftPressUsedUp).
MouseState ReadMouse(Toolkit& tk);
void SetMouseRange(Toolkit& tk, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Resets the driver. Without a driver it prints "Mouse not found" on the screen and on standard
// error and ends the program with status 1.
void InitMouse(Toolkit& tk);

}  // namespace tesselo::toolkit
