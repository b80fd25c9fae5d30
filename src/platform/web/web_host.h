// The browser host: the screen on the page's canvas, the mouse and keyboard from the page's
// events (Emscripten's HTML5 API), files in the browser's storage. Where the program waits
// (a mouse read, a key poll, a pause) the host hands the browser its turn (the browser suspends
// the program, or Asyncify unwinds it) and sleeps until an event or the pause's end wakes it: a
// page left alone uses no CPU. Private to the platform layer; built only for the browser.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/elapsed_clock.h"
#include "platform/host.h"
#include "platform/key_buffer.h"
#include "platform/mouse_driver.h"
#include "platform/pointer_queue.h"
#include "platform/web/web_files.h"

struct EmscriptenKeyboardEvent;

namespace tesselo::platform {

class WebHost : public Host {
 public:
  WebHost();
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  void AttachVideo(const VideoMemory* video) override;
  void MouseCall(MouseRegisters& regs) override;
  std::string PollKey() override;
  double NowMilliseconds() override;
  void Wait(double milliseconds) override;
  bool WaitForAnyKey() override;
  Console& console() override { return console_; }
  FileSystem& files() override { return PageDirectory(); }
  void TellUnsavedWork(bool unsaved) override;
  // In the tab's title, as the window host puts it in the window's, until the run ends.
  void ShowInTitle(const std::string& text, bool until_end) override;
  uint64_t mouse_reads() const { return mouse_reads_; }

  // The screen as it is now, as an indexed PNG the browser downloads (F12, the page's button).
  void SaveScreenshot();

  // The host of the running program, for the page's calls; null before and after the run.
  static WebHost* running();

  // Event handlers (called by the browser between the program's waits).
  void OnPointer(double client_x, double client_y, int buttons);
  bool OnKeyDown(const EmscriptenKeyboardEvent& event);
  // A key by its browser name, as the program gets it; false for a key it has no use for.
  bool TakeKey(std::string_view key);
  void OnFocusLost();

 private:
  // A point where the program waits for input: shows what changed, then sleeps until input
  // comes (or, with a button held, for at most the hold pace), unless `input_waiting` (what
  // the program asks for is already there) or the program has just drawn.
  void WaitPoint(bool input_waiting);
  // Gives the browser its turn for at most `timeout_ms` (forever when negative); an event
  // that queues input ends it early. `for_input`: the program waits for input, all it was
  // given done (the page tells its tests so).
  void Sleep(double timeout_ms, bool for_input);
  // Shows the screen if its pixels or colours changed; true when they did.
  bool PresentIfChanged();
  void ShowPointerState();
  void MovePointer(long client_x, long client_y);

  Console console_;
  MouseDriver mouse_;
  PointerQueue pointer_;
  double last_mouse_read_ms_ = -1e9;
  uint64_t mouse_reads_ = 0;
  bool timed_wait_done_ = false;  // the program's last wait was a timed one
  KeyBuffer keys_;
  ElapsedClock clock_;
  bool answer_key_wanted_ = false;  // WaitForAnyKey is waiting for a key
  bool answer_key_seen_ = false;

  const VideoMemory* video_ = nullptr;
  // What the canvas shows, to draw only when it changes.
  uint64_t shown_version_ = 0;
  bool shown_any_ = false;
  std::array<uint8_t, kScreenBytes> shown_pixels_{};
  std::array<uint8_t, 768> shown_palette_{};
  std::array<uint32_t, kScreenBytes> frame_{};  // RGBA bytes, as the canvas takes them
  int shown_pointer_ = -1;                      // 1 visible, 0 hidden, -1 not yet told
};

}  // namespace tesselo::platform
