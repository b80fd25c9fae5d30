/*
 * Sets a variable, replacing any old value, or removes it when no value is given.
 */
#include <stdlib.h>

#include "support/harness.h"

namespace tesselo::testing {

void SetEnvironment(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

}  // namespace tesselo::testing
