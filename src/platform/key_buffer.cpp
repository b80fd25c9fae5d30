/*
 * Appends keys at the back and takes them from the front; once kCapacity wait, the newcomer is
 * dropped.
 */
#include "platform/key_buffer.h"

#include <utility>

namespace tesselo::platform {

void KeyBuffer::Push(std::string key) {
  if (keys_.size() < kCapacity) keys_.push_back(std::move(key));
}

std::string KeyBuffer::Take() {
  if (keys_.empty()) return "";
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

}  // namespace tesselo::platform
