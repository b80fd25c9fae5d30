/*
 * Holds the pointer state between the host, which feeds it through MoveTo, SetButton and TakeNext,
 * and the program, which reads and limits it through Call. Call never looks at the queue, so
 * function 3 reports what was fed in before it.
 */
#include "platform/mouse_driver.h"

#include <algorithm>

namespace tesselo::platform {

void MouseDriver::Call(MouseRegisters& regs) {
  if (!present_) {
    // Nothing answers the interrupt: a reset keeps the 0 it was called with.
    return;
  }
  switch (regs.ax) {
    case 0:
      regs.ax = -1;
      regs.bx = 2;
      show_count_ = -1;
      min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
      x_ = 320;
      y_ = 100;
      break;
    case 1:
      // Capped at 0 while hides add up: after two hides from 0 the count is -2, and two shows are
      // needed.
      if (show_count_ < 0) ++show_count_;
      break;
    case 2:
      --show_count_;
      break;
    case 3:
      regs.bx = static_cast<int16_t>(buttons_);
      regs.cx = static_cast<int16_t>(x_);
      regs.dx = static_cast<int16_t>(y_);
      break;
    case 7:
      min_x_ = std::min(regs.cx, regs.dx);
      max_x_ = std::max(regs.cx, regs.dx);
      // Narrowing the limits moves the pointer at once: cx 100 and dx 50 give 50..100, and x 320
      // becomes 100.
      x_ = std::clamp(x_, min_x_, max_x_);
      break;
    case 8:
      min_y_ = std::min(regs.cx, regs.dx);
      max_y_ = std::max(regs.cx, regs.dx);
      y_ = std::clamp(y_, min_y_, max_y_);
      break;
    default:
      break;
  }
}

void MouseDriver::MoveTo(int x, int y) {
  x_ = std::clamp(x, min_x_, max_x_);
  y_ = std::clamp(y, min_y_, max_y_);
}

void MouseDriver::SetButton(int bit, bool down) {
  if (bit < 0 || bit > 15) return;
  if (down) {
    buttons_ |= 1 << bit;
  } else {
    buttons_ &= ~(1 << bit);
  }
}

void MouseDriver::TakeNext(PointerQueue& queue, double now_ms) {
  PointerSample sample;
  if (!queue.Next(now_ms, sample)) return;
  MoveTo(sample.x, sample.y);
  SetButton(0, (sample.buttons & 1) != 0);
  SetButton(1, (sample.buttons & 2) != 0);
}

}  // namespace tesselo::platform
