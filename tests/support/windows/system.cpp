// What the tests ask of the system: its environment and its special files.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <windows.h>

#include "support/harness.h"

namespace tesselo::testing {

void SetEnvironment(const char* name, const std::optional<std::string>& value) {
  // An empty value removes the variable.
  _putenv_s(name, value ? value->c_str() : "");
}

bool MarkedTemporary(const std::filesystem::path& path) {
  // Hidden; the program asks for FILE_ATTRIBUTE_TEMPORARY as well, which Wine does not keep.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}

std::FILE* TemporaryFile() {
  wchar_t dir[MAX_PATH + 1];
  wchar_t path[MAX_PATH + 1];
  // With 0 as its number GetTempFileNameW picks an unused name and creates an empty file to
  // reserve it.
  if (GetTempPathW(MAX_PATH + 1, dir) == 0 || GetTempFileNameW(dir, L"tst", 0, path) == 0) {
    return nullptr;
  }
  // CREATE_ALWAYS reopens the file just reserved. Share mode 0 keeps other opens out, and the file
  // is deleted when its last handle closes.
  const HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  // From here the descriptor owns the handle, and after _fdopen the stream owns the descriptor.
  // Each failure path therefore closes just the outermost owner, which closes what lies beneath
  // it.
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
  if (fd < 0) {
    CloseHandle(file);
    return nullptr;
  }
  std::FILE* f = _fdopen(fd, "w+b");
  if (f == nullptr) _close(fd);
  return f;
}

bool MakeFifo(const std::filesystem::path&) {
  return false;
}

bool MakeLinkToDevice(const std::filesystem::path&) {
  return false;
}

}  // namespace tesselo::testing
