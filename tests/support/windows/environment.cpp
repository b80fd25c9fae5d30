#include <stdlib.h>

#include "support/harness.h"

namespace tesselo::testing {

void SetEnvironment(const char* name, const std::optional<std::string>& value) {
  // An empty value removes the variable.
  _putenv_s(name, value ? value->c_str() : "");
}

}  // namespace tesselo::testing
