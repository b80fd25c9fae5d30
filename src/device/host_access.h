// The device layer's way to its host. Only the device layer's own sources include this; the
// layers above use device operations.
#pragma once

#include "device/machine.h"
#include "platform/host.h"

namespace tesselo::device {

struct HostAccess {
  static platform::Host& Of(Machine& m) { return m.host_; }
};

inline platform::Host& HostOf(Machine& m) {
  return HostAccess::Of(m);
}

}  // namespace tesselo::device
