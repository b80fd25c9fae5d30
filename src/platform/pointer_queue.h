// Mouse input between two reads of the driver. The program polls: it sees the buttons and the
// position only when it reads them, once per pass of its loop. A fast drag sends several
// positions between two passes, and a quick click may go down and up between them; handing
// the program one queued state per read lets every pass see one of them, so every cell a drag
// crosses gets painted and no click is lost. States the program is too slow to take in (it is
// busy in a loop that reads the keyboard only, or waits) are skipped, so it never lags behind.
#pragma once

#include <cstddef>
#include <deque>

namespace tesselo::platform {

// The pointer as the driver reports it: a position in driver units and the button bits.
struct PointerSample {
  int x = 320;
  int y = 100;
  int buttons = 0;
  double time_ms = 0;  // when it came in
  bool SameState(const PointerSample& o) const {
    return x == o.x && y == o.y && buttons == o.buttons;
  }
};

class PointerQueue {
 public:
  // `max_lag_ms`: a queued move older than this is skipped (a press or release never is).
  // `forget_ms`: anything older than this is skipped, presses and releases too, as the driver
  // would have missed them while the program was not looking.
  explicit PointerQueue(double max_lag_ms = 17, double forget_ms = 250)
      : max_lag_ms_(max_lag_ms), forget_ms_(forget_ms) {}

  void Move(int x, int y, double now_ms);
  void SetButton(int bit, bool down, double now_ms);

  // The state for one read, oldest first; false when nothing new came in since the last one.
  bool Next(double now_ms, PointerSample& out);

  bool empty() const { return queue_.empty(); }
  size_t size() const { return queue_.size(); }
  // Where input has taken the pointer, queued or not: what the display shows.
  const PointerSample& latest() const { return latest_; }

  static constexpr size_t kCapacity = 1024;

 private:
  void Push(double now_ms);

  double max_lag_ms_;
  double forget_ms_;
  std::deque<PointerSample> queue_;
  PointerSample latest_;     // the newest state queued
  PointerSample delivered_;  // the last state handed out
};

}  // namespace tesselo::platform
