// The BIOS keyboard buffer every host feeds: room for 15 keys, oldest first; a key typed into
// a full buffer is lost, as on the PC.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace tesselo::platform {

class KeyBuffer {
 public:
  static constexpr size_t kCapacity = 15;

  // A key as PollKey hands it out: one character, or "\0" and the scan code.
  void Push(std::string key);
  // The oldest key, taken out of the buffer; "" when none waits.
  std::string Take();
  bool empty() const { return keys_.empty(); }
  size_t size() const { return keys_.size(); }

 private:
  std::deque<std::string> keys_;
};

}  // namespace tesselo::platform
