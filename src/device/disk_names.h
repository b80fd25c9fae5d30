// How a file name is spelled on the disk, for text that names a file to another program.
#pragma once

#include <string>

#include "device/machine.h"

namespace tesselo::device {

// The file in the current directory that `name` refers to (letter case aside, as on DOS),
// spelled as it is on disk; `name` itself when there is none.
std::string NameOnDisk(Machine& m, const std::string& name);

}  // namespace tesselo::device
