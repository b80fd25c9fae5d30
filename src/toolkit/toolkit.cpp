/*
 * Keeps only a reference to the machine, which must outlive the toolkit.
 */
#include "toolkit/toolkit.h"

namespace tesselo::toolkit {

Toolkit::Toolkit(device::Machine& machine) : machine(machine) {}

}  // namespace tesselo::toolkit
