#include "device/fatal_error.h"
#include "device/text.h"
#include "platform/host.h"
#include "shell/program.h"

namespace tesselo::shell {

int Run(Program& p) {
  try {
    ShowHelpIfAsked(p);
    StartUp(p);
    MainLoop(p);
  } catch (const platform::ProgramExit& exit) {
    return exit.status;
  } catch (const device::FatalError& error) {
    try {
      device::ReportFatalError(p.machine, error);
    } catch (const platform::ProgramExit&) {
      // The window was closed while the report waited for its key: the run failed all the same.
    }
    return 1;
  }
}

}  // namespace tesselo::shell
