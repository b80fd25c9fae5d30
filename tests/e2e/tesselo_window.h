// The program in its window on the tests' X server, used as a person would: the pointer is
// placed in driver units (x 0 to 640, y 0 to 200) by way of the host's own window mapping,
// buttons and keys go through xdotool, and what the window shows is read back with xwd and
// looked at in screen pixels (320 x 200).
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e/x_session.h"
#include "e2e/xwd_image.h"
#include "platform/frame_convert.h"
#include "platform/pointer_mapping.h"

namespace tesselo::e2e {

// The 256 colours of a 6-bit palette as a display shows them, 0xRRGGBB.
using Colours = std::array<uint32_t, 256>;
Colours ColoursOf(const std::array<uint8_t, 768>& palette);
// The shipped palette file, tesselo.pal.
Colours ShippedColours();

// A screen as the headless host dumps it.
struct ScreenDump {
  std::array<uint8_t, platform::kScreenBytes> pixels{};
  Colours colours{};
  uint8_t At(int x, int y) const { return pixels[y * platform::kScreenWidth + x]; }
};

// The screen the program shows after `script` with the command line `args`, run headless in
// the current directory: what the window must show at the same point.
ScreenDump HeadlessScreen(const std::vector<std::string>& args, const std::string& script);

// One picture of the window and where the screen lies in it.
struct WindowShot {
  WindowShot(XwdImage image, const platform::PictureRect& picture);
  XwdImage image;
  platform::PictureRect picture;
  std::array<int, platform::kScreenWidth> columns{};  // the window column showing each one
  std::array<int, platform::kScreenHeight> rows{};
  // The colour shown for screen pixel (x, y): the window pixel at the middle of its block.
  uint32_t Screen(int x, int y) const;
  // Empty when the window shows `want` (outside `skip`) with black borders; else what differs.
  std::string Differences(const ScreenDump& want, const platform::ScreenArea& skip = {}) const;
};

// The screen pixels the pointer sprite covers with its tip at driver position (x, y).
platform::ScreenArea PointerCover(int driver_x, int driver_y);

enum class Button { kLeft = 1, kRight = 3 };

class TesseloWindow {
 public:
  // Starts build/tesselo (or `exe`) in the current directory with `args` and the extra
  // environment settings `env` ("NAME=value"), and waits for its window.
  TesseloWindow(XSession& x, const std::vector<std::string>& args,
                const std::vector<std::string>& env = {}, bool square_pixels = false,
                const std::string& exe = TESSELO_EXE);
  ~TesseloWindow();
  TesseloWindow(const TesseloWindow&) = delete;
  TesseloWindow& operator=(const TesseloWindow&) = delete;

  bool found() const { return window_ != 0; }
  unsigned long id() const { return window_; }

  std::optional<WindowShot> Shot() const;
  // Polls the window until `check` finds nothing wrong (returns an empty text); fails the test
  // with the last complaint after `timeout_ms`.
  std::optional<WindowShot> WaitFor(const std::string& what,
                                    const std::function<std::string(const WindowShot&)>& check,
                                    int timeout_ms = 5000) const;
  // Waits until the screen pixels (x, y) show the given palette colours.
  struct Dot {
    int x, y;
    int index;
  };
  std::optional<WindowShot> WaitForDots(const std::string& what, const std::vector<Dot>& dots,
                                        const Colours& colours, int timeout_ms = 5000) const;

  // The window pixel whose driver position is (x, y) in the window's present size.
  std::pair<int, int> WindowPoint(int driver_x, int driver_y) const;
  void MoveTo(int driver_x, int driver_y) const;
  void Press(Button b) const;
  void Release(Button b) const;
  void ClickAt(int driver_x, int driver_y, Button b = Button::kLeft) const;
  // Holds the button from one driver position to another in a straight line, the pointer
  // moving `step` window pixels every `interval_ms` as a quick hand does.
  void Drag(Button b, int from_x, int from_y, int to_x, int to_y, int step = 2,
            double interval_ms = 1) const;
  void Type(const std::string& text) const;
  void Key(const std::string& keysym) const;
  // Moves the window to the screen's top left corner and gives it that size.
  void Resize(int w, int h) const;
  void Close() const;

  // The window's title as X has it now.
  std::string Title() const;
  // Polls the title until it starts with `start` (is `start`, when `whole`); fails the test with
  // the last title after `timeout_ms`.
  bool WaitForTitle(const std::string& start, int timeout_ms = 5000, bool whole = false) const;

  // The window's size as X has it now.
  std::pair<int, int> Size() const;
  // The exit status once the program has ended, or -1 after `timeout_ms`.
  int WaitForExit(int timeout_ms = 5000);
  std::string ErrorOutput() const;

 private:
  void Xdotool(std::vector<std::string> args) const;

  XSession& x_;
  bool square_pixels_;
  pid_t pid_ = -1;
  int status_ = -1;  // once the program has ended
  unsigned long window_ = 0;
  std::string err_path_;
};

}  // namespace tesselo::e2e
