/*
 * Talks to the mouse driver by loading a function number into ax, making the call through
 * MouseCall and reading the registers back. PointerHideDepth counts the hides, starting at 1 after
 * a reset, so each HideMouse needs its own ShowMouse before the pointer returns.
 */
#include "toolkit/mouse.h"

#include "device/mouse_port.h"
#include "device/text.h"

namespace tesselo::toolkit {

namespace {

enum MouseFunction : int16_t {
  kReset = 0,
  kShow = 1,
  kHide = 2,
  kRead = 3,
  kXRange = 7,
  kYRange = 8
};

}  // namespace

void MouseCall(Toolkit& tk, int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx) {
  device::MouseInterrupt(tk.machine, ax, bx, cx, dx);
}

int16_t ResetMouse(Toolkit& tk) {
  int16_t ax = kReset, bx = 0, cx = 0, dx = 0;
  MouseCall(tk, ax, bx, cx, dx);
  tk.PointerHideDepth = 1;
  return ax;
}

void ShowMouse(Toolkit& tk) {
  int16_t ax = kShow, bx = 0, cx = 0, dx = 0;
  MouseCall(tk, ax, bx, cx, dx);
  // Stops at 0, so an extra show cannot cancel a later hide in the count.
  if (tk.PointerHideDepth > 0) --tk.PointerHideDepth;
}

void HideMouse(Toolkit& tk) {
  int16_t ax = kHide, bx = 0, cx = 0, dx = 0;
  MouseCall(tk, ax, bx, cx, dx);
  ++tk.PointerHideDepth;
}

MouseState ReadMouse(Toolkit& tk) {
  int16_t ax = kRead, bx = 0, cx = 0, dx = 0;
  MouseCall(tk, ax, bx, cx, dx);
  MouseState state;
  // Bits 0 and 1 of bx are the buttons and pressed is -1, so bx 3 sets both.
  state.left = (bx & 1) != 0 ? -1 : 0;
  state.right = (bx & 2) != 0 ? -1 : 0;
  state.x = cx;
  state.y = dx;
  if (state.left == 0) tk.LeftPressUsedUp = false;
  return state;
}

void SetMouseRange(Toolkit& tk, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  int16_t ax = kXRange, bx = 0, cx = x1, dx = x2;
  MouseCall(tk, ax, bx, cx, dx);
  // MouseCall may have changed the registers, so all four are loaded again.
  ax = kYRange;
  bx = 0;
  cx = y1;
  dx = y2;
  MouseCall(tk, ax, bx, cx, dx);
}

void InitMouse(Toolkit& tk) {
  if (ResetMouse(tk) != -1) {
    device::PrintErrorLine(tk.machine, "Mouse not found");
    // The program could not start: a failure status, not a normal end.
    device::EndProgram(tk.machine, 1);
  }
}

}  // namespace tesselo::toolkit
