// What the tests ask of the system: its environment and its special files.
#include <stdlib.h>

#include "support/harness.h"

namespace tesselo::testing {

void SetEnvironment(const char* name, const std::optional<std::string>& value) {
  // An empty value removes the variable.
  _putenv_s(name, value ? value->c_str() : "");
}

bool MakeFifo(const std::filesystem::path&) {
  return false;
}

bool MakeLinkToDevice(const std::filesystem::path&) {
  return false;
}

}  // namespace tesselo::testing
