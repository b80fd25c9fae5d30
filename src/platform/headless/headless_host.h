// The scripted host: no window; mouse, keyboard and clock come from a script, and time is
// virtual. Tests and demos drive the program with it (TESSELO_HOST=headless,
// TESSELO_SCRIPT=FILE).
//
// Script: one step a line; blank lines and lines starting with '#' are skipped.
//   move X Y            the pointer to driver position (X, Y), kept inside the limits
//   down left|right     a button goes down
//   up left|right       a button goes up
//   key K               one key: a printable character or a name (Enter, Esc, Backspace, Tab,
//                       Space, Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, F1..F12)
//   type TEXT           each character of TEXT as a key step of its own
//   wait N              N polls pass with nothing new
//   dump FILE           the screen: 64,000 pixel bytes, then 768 palette bytes (6-bit)
//   snap FILE           the screen as a 320 x 200 indexed-colour PNG
//   nomouse             (first step only) the mouse driver is absent
// Every mouse read (function 3) and every keyboard poll first carries out the dump and snap
// steps that come next, then takes one step, then answers. A move or button step reaches the
// program at a mouse read: each read is handed the oldest pointer state it has not seen (moves
// that a newer state follows are passed over), so a press and release taken by key polls
// are still seen, in order, by the reads that come next. When the script is used up the run
// ends as a normal program end does.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/key_buffer.h"
#include "platform/mouse_driver.h"
#include "platform/pointer_queue.h"

namespace tesselo::platform {

// A script line that cannot be read: the message names the script and the line.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ScriptStep {
  enum class Kind { kMove, kButton, kKey, kWait, kDump, kSnap, kNoMouse };
  Kind kind = Kind::kWait;
  int a = 0;         // move: x; button: bit (0 left, 1 right); wait: count
  int b = 0;         // move: y; button: 1 down, 0 up
  std::string text;  // key: the key text as PollKey returns it; dump/snap: the file
  int line = 0;      // line number in the script, for messages
};

// Parses a whole script. Throws ScriptError for the first line that cannot be read.
std::vector<ScriptStep> ParseScript(std::string_view script, std::string_view script_name);

class HeadlessHost : public Host {
 public:
  HeadlessHost(std::vector<ScriptStep> steps, std::unique_ptr<FileSystem> files,
               std::unique_ptr<Console> console);
  // Convenience for tests: parses `script`, files relative to the current directory with the
  // default data directories, console on the process's streams.
  explicit HeadlessHost(std::string_view script);

  void AttachVideo(const VideoMemory* video) override;
  void MouseCall(MouseRegisters& regs) override;
  std::string PollKey() override;
  double NowMilliseconds() override;
  void Wait(double milliseconds) override;
  bool WaitForAnyKey() override { return false; }
  Console& console() override { return *console_; }
  FileSystem& files() override { return *files_; }

  // For tests: the driver's state and how many polls have been answered.
  const MouseDriver& mouse() const { return mouse_; }
  size_t steps_left() const { return steps_.size() - next_; }
  uint64_t polls() const { return polls_; }
  // Adds steps at the end of the script (tests that drive a run in stages).
  void Append(std::string_view script);

 private:
  void Advance();  // the dump/snap steps that come next, then one step
  void RunOutputSteps();

  std::vector<ScriptStep> steps_;
  size_t next_ = 0;
  int waiting_ = 0;  // polls still to pass of the current wait step
  std::unique_ptr<FileSystem> files_;
  std::unique_ptr<Console> console_;
  const VideoMemory* video_ = nullptr;
  MouseDriver mouse_;  // what the program has read
  // Pointer steps, one state for each mouse read, as the window hands them out: a press or
  // release taken by a key poll still reaches the next mouse read, in order, so no click is
  // lost; a move the program had no read for is passed over once a newer state waits, so the
  // program never lags behind the script.
  PointerQueue pointer_{/*max_lag_ms=*/-1, /*forget_ms=*/std::numeric_limits<double>::infinity()};
  KeyBuffer keys_;
  double now_ms_ = 0;
  uint64_t polls_ = 0;
};

}  // namespace tesselo::platform
