// TestProgram needs the toolkit; kept apart from the scratch directory so that lower-layer
// suites link without it.
#include <utility>

#include "device/screen.h"
#include "support/harness.h"
#include "toolkit/font.h"
#include "toolkit/mouse.h"

namespace tesselo::testing {

// Members are initialised in the order the class declares them: the host first, since the program
// is built on it, then the references, which point into the finished program.
TestProgram::TestProgram(std::string_view script, std::string command_line)
    : host(script),
      program(host, std::move(command_line)),
      m(program.machine),
      tk(program.toolkit),
      ed(program.editor) {}

// Parses the script here, because the host is given its steps, file system and console as separate
// parts.
TestProgram::TestProgram(std::unique_ptr<platform::FileSystem> files, std::string_view script,
                         std::string command_line)
    : host(platform::ParseScript(script, "script"), std::move(files),
           std::make_unique<platform::Console>()),
      program(host, std::move(command_line)),
      m(program.machine),
      tk(program.toolkit),
      ed(program.editor) {}

void WatchedHost::MouseCall(platform::MouseRegisters& regs) {
  // Function 3 reads the mouse; other calls, such as show (1) and hide (2), are no polls and go
  // straight to the host.
  if (regs.ax == 3 && before_poll) before_poll(true);
  HeadlessHost::MouseCall(regs);
}

std::string WatchedHost::PollKey() {
  // Calling an empty std::function would throw, so a test that sets no callback gets the plain
  // host.
  if (before_poll) before_poll(false);
  return HeadlessHost::PollKey();
}

void TestProgram::EnterGraphics() {
  device::EnterGraphicsMode(m);
}

void TestProgram::EnterGraphicsWithFontAndMouse() {
  EnterGraphics();
  toolkit::LoadFont(tk);
  toolkit::InitMouse(tk);
  toolkit::ShowMouse(tk);
  toolkit::SetMouseRange(tk, 0, 0, 640, 200);
}

}  // namespace tesselo::testing
