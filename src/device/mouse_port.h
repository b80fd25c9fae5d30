// The mouse driver's software interrupt: four 16-bit registers go in, the driver's four come
// back. The toolkit's mouse operations are built on this one call.
#pragma once

#include <cstdint>

#include "device/machine.h"

namespace tesselo::device {

void MouseInterrupt(Machine& m, int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx);

}  // namespace tesselo::device
