#include "device/text.h"
#include "toolkit/boxes.h"
#include "toolkit/mouse.h"

namespace tesselo::toolkit {

void Pause(Toolkit& tk, float milliseconds) {
  // Waits come from the host's clock, so nothing needs calibrating; yet the first call of a run
  // still returns at once, wherever it comes: the DOS original spent it timing its busy loop,
  // which is why its welcome box goes straight on to wait for a key.
  if (!tk.PauseCalibrated) {
    tk.PauseCalibrated = true;
    return;
  }
  device::WaitMilliseconds(tk.machine, milliseconds);
}

bool WaitForLeftPressOrKey(Toolkit& tk) {
  for (;;) {
    if (ReadMouse(tk).left != 0) return true;
    if (!device::PollKey(tk.machine).empty()) return false;
  }
}

}  // namespace tesselo::toolkit
