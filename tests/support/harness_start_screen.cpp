// The parts of the harness that need the whole program.
#include "shell/program.h"
#include "support/harness.h"
#include "toolkit/font.h"
#include "toolkit/mouse.h"

namespace tesselo::testing {

// Brings up the start-up screen without entering shell::Run, so a test can drive single parts from
// there.
void TestProgram::StartScreen() {
  EnterGraphics();
  shell::InitTables(program);
  toolkit::LoadFont(tk);
  shell::LoadPalette(program);
  shell::LoadInterfacePictures(program);
  shell::DrawMenuBar(program);
  toolkit::InitMouse(tk);
  toolkit::ShowMouse(tk);
  toolkit::SetMouseRange(tk, 0, 0, 640, 200);
}

ProgramRun RunProgram(std::string command_line, std::string_view script) {
  ProgramRun run;
  // On the heap because TestProgram holds references into its own program member, which must stay
  // in place when the run is returned.
  run.test = std::make_unique<TestProgram>(script, std::move(command_line));
  run.status = shell::Run(run.test->program);
  return run;
}

}  // namespace tesselo::testing
