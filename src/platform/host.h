// The host: what stands in for the PC under the program. One interface, one implementation a
// place to run (the SDL2 window, the headless scripted host, the web canvas). Only the device
// layer talks to it; nothing outside src/platform/ sees SDL.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/files.h"

namespace tesselo::platform {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenBytes = kScreenWidth * kScreenHeight;

// The video memory of the 320 x 200, 256-colour mode: owned by the device layer, shown by the host.
// Whoever changes pixels or palette bumps `version`, so the host presents only what changed.
struct VideoMemory {
  std::array<uint8_t, kScreenBytes> pixels{};  // row-major, byte y * 320 + x
  std::array<uint8_t, 768> palette{};          // red, green, blue of entries 0..255, 6-bit levels
  uint64_t version = 0;
};

// The four registers handed to and returned by the mouse driver (int 33h).
struct MouseRegisters {
  int16_t ax = 0;
  int16_t bx = 0;
  int16_t cx = 0;
  int16_t dx = 0;
};

// Thrown by a host when the run must end as a normal program end does (the window was closed,
// the script is used up), and by the device layer's EndProgram. Caught only at the top level.
struct ProgramExit {
  int status = 0;
};

// What every host provides. The program polls: it reads the mouse and the keyboard over and
// over, and its only timer is Wait. A host lives between those calls: it shows the screen,
// takes in input and sleeps while the program has nothing to do.
//
// Pacing, which every host keeps:
// - A mouse read right after a Wait answers at once: the program has timed itself (a held tool
//   button repeats at its pause), and making it wait longer would slow it down.
// - Reads (and key polls) back to back with nothing new may block until input comes or the
//   picture is due, so a program that waits for a click costs almost nothing.
// - Every button change reaches a mouse read, in order, even when the keyboard was polled in
//   between: a loop that reads the mouse and then the keys never loses a click.
class Host {
 public:
  virtual ~Host() = default;

  // Called when the program enters its graphics mode: from then on the host shows this screen
  // (the window host opens its window here, not before, so the help text opens none).
  virtual void AttachVideo(const VideoMemory* video) = 0;

  // The mouse driver: functions 0 (reset), 1 (show), 2 (hide), 3 (read), 7 and 8 (limits).
  // A read is a point where the program waits for input: the host presents the latest screen
  // and takes in new input first.
  virtual void MouseCall(MouseRegisters& regs) = 0;

  // The BIOS keyboard buffer (KeyBuffer): "" when no key waits, one character for a key with a
  // character code, or "\0" followed by the scan code for a key without one.
  virtual std::string PollKey() = 0;

  // Milliseconds since some fixed point, monotonic (virtual in the headless host).
  virtual double NowMilliseconds() = 0;
  // Lets the given time pass without using the CPU, keeping the window alive and the picture
  // current. The headless host only advances its virtual clock.
  virtual void Wait(double milliseconds) = 0;

  // "Hit any key": true where a person can answer (the window), after waiting for a key or for
  // the window to close; false at once where nobody can (headless).
  virtual bool WaitForAnyKey() = 0;

  // A line the user must see where standard error shows nothing (a program started by a
  // double-click or from the desktop's menu has no console): the window host puts it in the
  // window's title, for a few seconds or, `until_end`, for the rest of the run, and never on the
  // 320 x 200 picture. UTF-8.
  virtual void ShowInTitle(const std::string& /*text*/, bool /*until_end*/) {}

  virtual Console& console() = 0;
  virtual FileSystem& files() = 0;
  // Whether the tile the program holds differs from the file it last loaded or saved, told
  // whenever that changes: a host that can be closed under the program (a browser tab) asks
  // before it loses that work.
  virtual void TellUnsavedWork(bool /*unsaved*/) {}
};

// Picks the host from the environment: TESSELO_HOST=headless with TESSELO_SCRIPT=FILE for the
// scripted host, the SDL2 window otherwise; in the browser build, always the page. Throws
// std::runtime_error with a readable message when the host cannot be set up.
std::unique_ptr<Host> CreateHostFromEnvironment();

}  // namespace tesselo::platform
