/*
 * Hands four registers to the host's mouse call and copies all four back into the caller's
 * variables.
 */
#include "device/mouse_port.h"

#include "device/host_access.h"

namespace tesselo::device {

void MouseInterrupt(Machine& m, int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx) {
  platform::MouseRegisters regs{ax, bx, cx, dx};
  HostOf(m).MouseCall(regs);
  ax = regs.ax;
  bx = regs.bx;
  cx = regs.cx;
  dx = regs.dx;
}

}  // namespace tesselo::device
