// What the tests ask of the system: its environment and its special files.
#include <stdlib.h>
#include <sys/stat.h>

#include "support/harness.h"

namespace tesselo::testing {

void SetEnvironment(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

bool MarkedTemporary(const std::filesystem::path& path) {
  return path.filename().string().rfind('.', 0) == 0;
}

std::FILE* TemporaryFile() {
  return std::tmpfile();
}

bool MakeFifo(const std::filesystem::path& path) {
  return mkfifo(path.c_str(), 0644) == 0;
}

bool MakeLinkToDevice(const std::filesystem::path& link) {
  std::error_code error;
  std::filesystem::create_symlink("/dev/zero", link, error);
  return !error;
}

}  // namespace tesselo::testing
