/*
 * Asks the file system of the machine's host for the spelling.
 */
#include "device/disk_names.h"

#include "device/host_access.h"

namespace tesselo::device {

std::string NameOnDisk(Machine& m, const std::string& name) {
  return HostOf(m).files().NameOnDisk(name);
}

}  // namespace tesselo::device
