#include "device/text.h"
#include "toolkit/boxes.h"
#include "toolkit/mouse.h"

namespace tesselo::toolkit {

namespace {

// One timer tick, as the wait counts it, and the loop passes one tick stands for: the waits
// are taken from the host's clock, so the count only marks the pause as calibrated.
constexpr int32_t kMillisecondsPerTick = 54;
constexpr int32_t kPassesPerMillisecond = 1000;

}  // namespace

void Pause(Toolkit& tk, float milliseconds) {
  if (tk.LoopsPerTick == 0) {
    // The first call stands for the calibration and does not wait.
    tk.LoopsPerTick = kMillisecondsPerTick * kPassesPerMillisecond;
    return;
  }
  if (!(milliseconds > 0)) return;
  tk.machine.host.Wait(milliseconds);
}

void WaitForLeftPressOrKey(Toolkit& tk) {
  for (;;) {
    if (ReadMouse(tk).left != 0) return;
    if (!device::PollKey(tk.machine).empty()) return;
  }
}

}  // namespace tesselo::toolkit
