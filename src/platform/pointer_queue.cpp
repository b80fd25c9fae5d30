#include "platform/pointer_queue.h"

namespace tesselo::platform {

void PointerQueue::Move(int x, int y, double now_ms) {
  if (x == latest_.x && y == latest_.y) return;
  latest_.x = x;
  latest_.y = y;
  Push(now_ms);
}

void PointerQueue::SetButton(int bit, bool down, double now_ms) {
  if (bit < 0 || bit > 15) return;
  const int buttons = down ? latest_.buttons | (1 << bit) : latest_.buttons & ~(1 << bit);
  if (buttons == latest_.buttons) return;
  latest_.buttons = buttons;
  Push(now_ms);
}

void PointerQueue::Push(double now_ms) {
  latest_.time_ms = now_ms;
  // Only a program that stopped reading the mouse altogether gets here; its oldest input is
  // of no use to it any more.
  if (queue_.size() >= kCapacity) queue_.pop_front();
  queue_.push_back(latest_);
}

bool PointerQueue::Next(double now_ms, PointerSample& out) {
  // A state that only moved the pointer on may be skipped once it is stale: the program still
  // sees every press and release, where it happened, only not every place in between.
  while (queue_.size() > 1) {
    const PointerSample& front = queue_.front();
    const double age = now_ms - front.time_ms;
    const bool moved_only = front.buttons == delivered_.buttons;
    if (!(age > forget_ms_ || (moved_only && age > max_lag_ms_))) break;
    queue_.pop_front();
  }
  if (queue_.empty()) return false;
  out = delivered_ = queue_.front();
  queue_.pop_front();
  return true;
}

}  // namespace tesselo::platform
