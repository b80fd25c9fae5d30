// The mouse driver both hosts share: the int 33h functions the program uses, as one switch.
#pragma once

#include <cstdint>

#include "platform/host.h"
#include "platform/pointer_queue.h"

namespace tesselo::platform {

class MouseDriver {
 public:
  // Functions 0 (reset: ax = -1 when present), 1 (show), 2 (hide), 3 (bx = buttons in bits 0
  // and 1, cx = x, dx = y), 7 (x limits cx..dx) and 8 (y limits cx..dx). Others do nothing.
  void Call(MouseRegisters& regs);

  // What the host feeds in. Positions are driver units (x: two per screen pixel).
  void MoveTo(int x, int y);  // kept inside the limits
  void SetButton(int bit, bool down);
  // Takes the queue's state for this read, if one came in by `now_ms`: position and buttons.
  void TakeNext(PointerQueue& queue, double now_ms);
  void SetPresent(bool present) { present_ = present; }

  int x() const { return x_; }
  int y() const { return y_; }
  int buttons() const { return buttons_; }
  // The pointer is drawn while the show count is at its visible level (0); reset hides it.
  bool visible() const { return show_count_ == 0; }
  int show_count() const { return show_count_; }
  bool present() const { return present_; }

 private:
  bool present_ = true;
  int x_ = 320;
  int y_ = 100;
  int buttons_ = 0;
  int show_count_ = -1;
  int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
};

}  // namespace tesselo::platform
