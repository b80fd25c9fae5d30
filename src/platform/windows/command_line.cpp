#include "platform/command_line.h"

#include "platform/windows/win32.h"
// After windows.h, whose types it takes.
#include <shellapi.h>

namespace tesselo::platform {

std::vector<std::string> CommandLineArguments(int, char**) {
  // The narrow argv is in the ANSI code page, which may lack the letters of a name.
  int count = 0;
  wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> args;
  if (words == nullptr) return args;
  for (int i = 1; i < count; ++i) args.push_back(win32::Narrow(words[i]));
  ::LocalFree(words);
  return args;
}

}  // namespace tesselo::platform
