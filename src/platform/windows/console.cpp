#include "platform/console.h"

#include <io.h>

#include <string>

#include "platform/text_forms.h"
#include "platform/windows/win32.h"

namespace tesselo::platform {
namespace {

// A program of the Windows subsystem starts without standard output; started from a console
// (cmd, PowerShell), it writes to that console, and double-clicked it opens none.
void AttachParentConsole() {
  static const bool attached = [] {
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE) return false;  // redirected: kept
    if (::AttachConsole(ATTACH_PARENT_PROCESS) == 0) return false;
    std::FILE* ignored = nullptr;
    ::freopen_s(&ignored, "CONOUT$", "w", stdout);
    ::freopen_s(&ignored, "CONOUT$", "w", stderr);
    return true;
  }();
  (void)attached;
}

HANDLE ConsoleOf(std::FILE* f) {
  const HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(f)));
  DWORD mode = 0;
  return h != INVALID_HANDLE_VALUE && ::GetConsoleMode(h, &mode) != 0 ? h : nullptr;
}

// The console's attributes for the two colours the program uses; the rest show as they are.
WORD ConsoleColour(int colour, WORD normal) {
  switch (colour) {
    case 7:
      return FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
    case 9:
      return FOREGROUND_BLUE | FOREGROUND_INTENSITY;
    default:
      return normal;
  }
}

}  // namespace

// A console shows UTF-16 whatever its code page; files and pipes take the UTF-8 bytes.
void Console::PutText(std::FILE* f, std::string_view utf8) {
  const HANDLE console = ConsoleOf(f);
  if (console == nullptr) {
    Put(f, utf8);
    return;
  }
  std::fflush(f);
  const std::wstring wide = win32::Widen(utf8).value_or(std::wstring());
  DWORD written = 0;
  ::WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

Console::Console(std::FILE* out, std::FILE* err) : out_(out), err_(err), out_is_terminal_(false) {
  if (out == stdout || err == stderr) AttachParentConsole();
  out_is_terminal_ = ConsoleOf(out_) != nullptr;
}

void Console::Write(std::string_view cp437_text) {
  if (!out_is_terminal_) {
    Put(out_, Cp437ToUtf8(cp437_text));
    NoteOutputError();
    return;
  }
  // Each piece carries its own colour and goes back after, so the console is never left
  // coloured.
  const HANDLE console = ConsoleOf(out_);
  CONSOLE_SCREEN_BUFFER_INFO info;
  const bool coloured = ::GetConsoleScreenBufferInfo(console, &info) != 0;
  if (coloured) ::SetConsoleTextAttribute(console, ConsoleColour(colour_, info.wAttributes));
  PutText(out_, Cp437ToUtf8(cp437_text));
  if (coloured) ::SetConsoleTextAttribute(console, info.wAttributes);
}

}  // namespace tesselo::platform
