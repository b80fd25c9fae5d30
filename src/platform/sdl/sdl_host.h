// The SDL2 window host: shows the screen in a resizable window, at most once a display refresh
// and only what changed; feeds mouse and keyboard to the program's driver (one pointer state
// for each read, so no drag step or click is lost) and keyboard buffer; and idles in SDL's
// event wait instead of spinning while the program polls. Private to the platform layer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/elapsed_clock.h"
#include "platform/frame_convert.h"
#include "platform/host.h"
#include "platform/key_buffer.h"
#include "platform/mouse_driver.h"
#include "platform/pointer_queue.h"
#include "platform/sdl/sdl_presenter.h"

struct SDL_Window;
union SDL_Event;

namespace tesselo::platform {

class SdlHost : public Host {
 public:
  SdlHost();
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  void AttachVideo(const VideoMemory* video) override;
  void MouseCall(MouseRegisters& regs) override;
  std::string PollKey() override;
  double NowMilliseconds() override;
  void Wait(double milliseconds) override;
  bool WaitForAnyKey() override;
  void ShowInTitle(const std::string& text, bool until_end) override;
  Console& console() override { return console_; }
  FileSystem& files() override { return files_; }

  // Draws the current screen and pointer and shows them at once, ignoring the refresh pacing
  // (benchmarks).
  void PresentNow();

 private:
  void OpenWindow();
  void CloseWindow();

  // A point where the program waits for input: take in events, present, and idle until
  // something happens, unless `input_waiting` (what the program asks for is already there)
  // or the program has just drawn.
  void WaitPoint(bool input_waiting);
  void ShowWindowOnce();
  // Takes in new events and handles every queued one; true when there was any.
  bool PumpEvents();
  bool TakeQueuedEvents();
  void HandleEvent(const SDL_Event& event);
  void HandleKeyDown(const SDL_Event& event);
  void MovePointer(int window_x, int window_y);
  void ToggleFullScreen();
  void SaveScreenshot();

  // Takes a changed screen from video memory; true when its pixels or palette differ.
  bool TakeScreenChanges();
  PointerPlace Pointer() const;
  bool NeedsPresent() const;
  void PresentIfDue();
  // Blocks in SDL's event wait for at most `timeout_ms` (-1: until an event); handles what
  // arrives.
  bool BlockForEvents(int timeout_ms);
  // Milliseconds until the next present is allowed, 0 when it is due now.
  int MillisecondsUntilPresent() const;

  void ThrowIfClosed() const;

  // The title as it stands between notices, put back when a notice's time is up.
  void RestoreTitleIfDue();
  // `timeout_ms` (-1: none) shortened to end when the notice in the title is due to go.
  int UntilTitleDue(int timeout_ms) const;

  Console console_;
  HostFileSystem files_;
  MouseDriver mouse_;     // what the program has read
  PointerQueue pointer_;  // what came in since, one state for each read
  double last_mouse_read_ms_ = -1e9;
  bool timed_wait_done_ = false;  // a Wait ran since the last mouse read
  KeyBuffer keys_;
  ElapsedClock clock_;

  const VideoMemory* video_ = nullptr;
  bool square_pixels_ = false;
  bool trace_first_frame_ = false;  // TESSELO_TRACE_FIRST_FRAME=1: report it on stderr
  bool sdl_started_ = false;
  SDL_Window* window_ = nullptr;
  bool window_shown_ = false;  // opened hidden, shown with the first picture
  std::unique_ptr<SdlPresenter> presenter_;
  bool closed_ = false;

  std::string title_ = "Tesselo";        // as it stands between notices
  std::string shown_title_ = "Tesselo";  // as the window has it
  double title_due_ms_ = -1;             // when the notice goes, -1 for none

  // The screen as last taken from video memory. Drawing that leaves the pixels as they were
  // (painting a cell again while the button is held still) bumps the version but changes
  // nothing here, so it neither costs a present nor keeps the host from idling.
  VideoMemory screen_;
  const VideoMemory* seen_video_ = nullptr;
  uint64_t seen_version_ = 0;
  bool screen_taken_ = false;

  // What the window shows, to present only what changed.
  bool window_dirty_ = true;  // shown picture stale for reasons of the window (resize, expose)
  ScreenArea dirty_;          // screen pixels changed since the last present
  bool colours_dirty_ = true;
  PointerPlace shown_pointer_;
  double last_present_ms_ = -1e9;
  double refresh_interval_ms_ = 1000.0 / 60.0;
};

}  // namespace tesselo::platform
