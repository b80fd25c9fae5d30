/*
 * Prints the help text between two full-width rules and then ends the program, but only when the
 * command tail asks for it.
 */
#include <string>

#include "device/text.h"
#include "shell/command_line.h"
#include "shell/program.h"

namespace tesselo::shell {
namespace {

constexpr int16_t kRuleColour = 9;
constexpr int16_t kTextColour = 7;
constexpr char kDoubleRule = '\xCD';

constexpr const char* kHelpLines[] = {
    "Syntax: tesselo [parameter] tilename[.tsl]",
    "Tesselo run-time options:",
    "",
    "   /?         Brings up this dialog",
    "   /tileed    Starts the tile editor automatically.",
    "   /t         Starts the tile editor automatically.",
    "   /progger   Starts the auto programmer automatically.",
    "",
    "Tesselo will automatically load a specified tile when tile editor is",
    "invoked with a run-time parameter. You do not need the .tsl, but you can.",
    "",
    "Have a nice day.",
};

// Leaves kTextColour set, which the help lines printed after the first rule rely on.
void PrintRule(device::Machine& m) {
  device::SetTextColour(m, kRuleColour);
  device::PrintText(m, std::string(80, kDoubleRule), true);
  device::SetTextColour(m, kTextColour);
}

}  // namespace

// The whole trimmed tail must be "/?": " /? " matches, while "/? tile" does not and returns with
// nothing printed.
void ShowHelpIfAsked(Program& p) {
  device::Machine& m = p.machine;
  if (SwitchForm(device::CommandTail(m)) != "/?") return;
  PrintRule(m);
  for (const char* line : kHelpLines) device::PrintText(m, line, true);
  PrintRule(m);
  device::EndProgram(m);
}

}  // namespace tesselo::shell
