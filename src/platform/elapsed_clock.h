// The real clock of the hosts that run in real time: milliseconds since the host started,
// monotonic, so a changed wall clock never stretches or cuts a pause.
#pragma once

#include <chrono>

namespace tesselo::platform {

class ElapsedClock {
 public:
  double Milliseconds() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
        .count();
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace tesselo::platform
