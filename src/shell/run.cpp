#include "device/fatal_error.h"
#include "device/text.h"
#include "shell/program.h"

namespace tesselo::shell {

int Run(Program& p) {
  try {
    ShowHelpIfAsked(p);
    StartUp(p);
    MainLoop(p);
  } catch (const device::ProgramExit& exit) {
    return exit.status;
  } catch (const device::FatalError& error) {
    try {
      device::ReportFatalError(p.machine, error);
    } catch (const device::ProgramExit&) {
      // The window was closed while the report waited for its key: the run failed all the same.
    }
    return 1;
  }
}

}  // namespace tesselo::shell
