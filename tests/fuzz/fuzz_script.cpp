// The headless host's script reader on any text: it either names the first line it cannot
// read or gives steps that, written out again, read back the same; and the host then runs
// them (all but the dump and snap steps, which would write files) within its limits.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/headless/headless_host.h"

using namespace tesselo;
using platform::ScriptStep;
using Kind = platform::ScriptStep::Kind;

namespace {

// The key names of the script language, by the text PollKey gives for them.
const std::map<std::string, std::string>& KeyNames() {
  // Asks the parser itself what text each name stands for and stores the reverse, so Write can
  // turn a step's text back into a name. Built once per process.
  static const std::map<std::string, std::string> names = [] {
    std::map<std::string, std::string> m;
    for (const char* name :
         {"Enter", "Esc", "Backspace", "Tab",  "Space", "Up",  "Down", "Left", "Right",
          "Home",  "End", "PgUp",      "PgDn", "Ins",   "Del", "F1",   "F2",   "F3",
          "F4",    "F5",  "F6",        "F7",   "F8",    "F9",  "F10",  "F11",  "F12"}) {
      m[platform::ParseScript(std::string("key ") + name, "names").at(0).text] = name;
    }
    return m;
  }();
  return names;
}

// One step as a script line. Lines end in CR LF, so that a file name's own last CR survives.
std::string Write(const ScriptStep& step) {
  switch (step.kind) {
    case Kind::kMove:
      return "move " + std::to_string(step.a) + " " + std::to_string(step.b) + "\r\n";
    case Kind::kButton:
      return std::string(step.b != 0 ? "down " : "up ") + (step.a == 0 ? "left" : "right") + "\r\n";
    case Kind::kKey: {
      // A key without a name in the table is written as its own text.
      auto it = KeyNames().find(step.text);
      return "key " + (it != KeyNames().end() ? it->second : step.text) + "\r\n";
    }
    case Kind::kWait:
      return "wait " + std::to_string(step.a) + "\r\n";
    case Kind::kDump:
      return "dump " + step.text + "\r\n";
    case Kind::kSnap:
      return "snap " + step.text + "\r\n";
    case Kind::kNoMouse:
      return "nomouse\r\n";
  }
  return "";
}

// The line number is left out on purpose: Write gives each step a line of its own, so a step may
// come back with another number.
bool Same(const ScriptStep& a, const ScriptStep& b) {
  return a.kind == b.kind && a.a == b.a && a.b == b.b && a.text == b.text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptStep> steps;
  try {
    steps = platform::ParseScript(text, "fuzz");
  } catch (const platform::ScriptError& e) {
    // The prefix is the name handed to ParseScript above, followed by a colon.
    fuzz::Check(std::string_view(e.what()).starts_with("fuzz:"), "the message names no line");
    return 0;
  }

  // Starts at 1 because text without a line end is still one line; n line ends allow line numbers
  // up to n + 1.
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  std::string again;
  uint64_t polls = 0;
  bool writes_files = false;
  for (size_t i = 0; i < steps.size(); ++i) {
    const ScriptStep& step = steps[i];
    fuzz::Check(step.line >= 1 && static_cast<size_t>(step.line) <= lines,
                "a step has a line number outside the script");
    fuzz::Check(i == 0 || step.line >= steps[i - 1].line, "the line numbers go back");
    fuzz::Check(step.kind != Kind::kNoMouse || i == 0, "nomouse after the first step");
    fuzz::Check(step.kind != Kind::kKey || !step.text.empty(), "a key step without a key");
    writes_files |= step.kind == Kind::kDump || step.kind == Kind::kSnap;
    // Counts the host calls the script may last: a wait counts its own number, any other step 1. A
    // move, a wait of 4 and a key give 6.
    polls += step.kind == Kind::kWait ? static_cast<uint64_t>(step.a) : 1;
    again += Write(step);
  }
  const std::vector<ScriptStep> reread = platform::ParseScript(again, "again");
  fuzz::Check(reread.size() == steps.size(), "written out, the steps read back as others");
  for (size_t i = 0; i < steps.size(); ++i) {
    fuzz::Check(Same(reread[i], steps[i]), "written out, a step reads back as another");
  }

  // The limit on polls keeps one input with a huge wait from holding up the run.
  if (writes_files || polls > 100000) return 0;
  // The steps are moved into the host, so everything that reads them has to come before this line.
  platform::HeadlessHost host(std::move(steps), std::make_unique<fuzz::MemoryFiles>(),
                              std::make_unique<platform::Console>());
  // Mouse function 7 limits the columns to 0..640 and function 8 the rows to 0..200. Both are set
  // before the loop, whose checks on cx and dx rely on them.
  platform::MouseRegisters limits{7, 0, 0, 640};
  host.MouseCall(limits);
  limits = {8, 0, 0, 200};
  host.MouseCall(limits);
  try {
    // Makes up to polls + 2 calls, every third one a key poll and the others mouse function 3. The
    // host has to throw ProgramExit within them; running through the loop is a failure.
    for (uint64_t n = 0; n <= polls + 1; ++n) {
      platform::MouseRegisters regs{3, 0, 0, 0};
      if (n % 3 == 2) {
        const std::string key = host.PollKey();
        fuzz::Check(key.size() <= 2, "a key longer than two characters");
        continue;
      }
      host.MouseCall(regs);
      // Bit 0 is the left button and bit 1 the right, so 3 means both are down.
      fuzz::Check(regs.bx >= 0 && regs.bx <= 3, "buttons beyond left and right");
      fuzz::Check(regs.cx >= 0 && regs.cx <= 640 && regs.dx >= 0 && regs.dx <= 200,
                  "the pointer left its limits");
    }
    fuzz::Check(false, "the script outlasted its steps");
  } catch (const platform::ProgramExit& exit) {
    fuzz::Check(exit.status == 0, "a used-up script ends with a failure status");
  }
  return 0;
}
