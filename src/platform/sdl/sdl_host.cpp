#include "platform/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/desktop_session.h"
#include "platform/headless/headless_host.h"
#include "platform/key_text.h"
#include "platform/pointer_sprite.h"
#include "platform/screen_files.h"

namespace tesselo::platform {

namespace {

// A poll with nothing new waits in SDL's event wait, which an arriving event ends at once, so
// input is never delayed. Only input changes what the program does next (its one timer is
// Wait, which sleeps to its own deadline), so with the picture shown and no button down the
// wait has no timeout: an idle program does not wake at all.
constexpr int kWaitForever = -1;
// With a button held the program may be going on at a pace the host cannot see: the first
// pause of a run takes no time, so a tool held from the first press repeats once without a
// Wait. Such a wait wakes a few times a second, as long as the button stays down.
constexpr int kHeldWaitMs = 250;
// A mouse read this recent means the program is in a loop that reads the mouse.
constexpr double kMouseLoopMs = 50;
// How long a notice stays in the window's title.
constexpr double kTitleNoticeMs = 4000;

std::string ScanKey(int scan) {
  std::string key(2, '\0');
  key[1] = static_cast<char>(scan);
  return key;
}

// The PC scan code of a key that has no character, 0 when the key means nothing here.
int ScanCodeOf(SDL_Keycode key, Uint16 mod) {
  switch (key) {
    case SDLK_UP:
      return 72;
    case SDLK_DOWN:
      return 80;
    case SDLK_LEFT:
      return 75;
    case SDLK_RIGHT:
      return 77;
    case SDLK_HOME:
      return 71;
    case SDLK_END:
      return 79;
    case SDLK_PAGEUP:
      return 73;
    case SDLK_PAGEDOWN:
      return 81;
    case SDLK_INSERT:
      return 82;
    case SDLK_DELETE:
      return 83;
    case SDLK_F1:
      return 59;
    case SDLK_F2:
      return 60;
    case SDLK_F3:
      return 61;
    case SDLK_F4:
      return 62;
    case SDLK_F5:
      return 63;
    case SDLK_F6:
      return 64;
    case SDLK_F7:
      return 65;
    case SDLK_F8:
      return 66;
    case SDLK_F9:
      return 67;
    case SDLK_F10:
      return 68;
    case SDLK_F11:
      return 133;
    default:
      break;
  }
  // With Num Lock off the keypad is a second set of cursor keys; with it on, its digits
  // arrive as text.
  if ((mod & KMOD_NUM) == 0) {
    switch (key) {
      case SDLK_KP_8:
        return 72;
      case SDLK_KP_2:
        return 80;
      case SDLK_KP_4:
        return 75;
      case SDLK_KP_6:
        return 77;
      case SDLK_KP_7:
        return 71;
      case SDLK_KP_1:
        return 79;
      case SDLK_KP_9:
        return 73;
      case SDLK_KP_3:
        return 81;
      case SDLK_KP_0:
        return 82;
      case SDLK_KP_PERIOD:
        return 83;
      default:
        break;
    }
  }
  return 0;
}

bool IsModifierKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

// The keys the window itself answers, which the program never sees: Alt+Enter (full screen)
// and F12 (screenshot).
bool IsHostKey(const SDL_Keysym& key) {
  const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
  return (enter && (key.mod & KMOD_ALT) != 0) || key.sym == SDLK_F12;
}

std::runtime_error SdlFailure(const char* what) {
  return std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

}  // namespace

SdlHost::SdlHost() : files_(DefaultDataDirectories()) {
  const char* square = std::getenv("TESSELO_SQUARE_PIXELS");
  square_pixels_ = square != nullptr && std::strcmp(square, "1") == 0;
  const char* trace = std::getenv("TESSELO_TRACE_FIRST_FRAME");
  trace_first_frame_ = trace != nullptr && std::strcmp(trace, "1") == 0;
}

SdlHost::~SdlHost() {
  // On X11, SDL wakes its event wait with a message to the window over a second connection,
  // and may still send one while the window is destroyed; reaching the server after the
  // window is gone, it fails, and Xlib ends the program with status 1 when SDL quits. The run
  // is over here: the process's exit closes the window and the connections without that race.
  const char* driver = window_ != nullptr ? SDL_GetCurrentVideoDriver() : nullptr;
  if (driver != nullptr && std::strcmp(driver, "x11") == 0) return;
  CloseWindow();
}

void SdlHost::OpenWindow() {
  // The picture is drawn by the CPU straight into the window's own surface (shared memory
  // on X11): no GPU context to set up, which costs far more start-up time and memory than
  // this small picture could ever win. Settings in the environment take precedence.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // An editor left alone may let the screen saver start.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
#ifndef _WIN32
  // No session bus started for SDL's D-Bus connection, and the Compose table kept parsed.
  PrepareDesktopSession();
#endif
  // The program's own main() stands where SDL's would (SDL_MAIN_HANDLED on Windows).
  SDL_SetMainReady();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw SdlFailure("cannot start SDL video");
  sdl_started_ = true;
  // Without a display SDL falls back to drawing into memory, which would leave the program
  // running where nobody can see or reach it; only ask for that by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver != nullptr &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      (asked == nullptr || *asked == '\0')) {
    throw std::runtime_error("no display to open the window on (check DISPLAY or WAYLAND_DISPLAY)");
  }

  const int shape_h = PictureAspectHeight(square_pixels_);
  int scale = 3;
  SDL_Rect bounds;
  if (SDL_GetDisplayUsableBounds(0, &bounds) == 0) {
    scale = InitialScale(bounds.w, bounds.h, square_pixels_);
  }
  // Hidden until the first picture is ready, so the window never shows an empty frame.
  window_ = SDL_CreateWindow(shown_title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kScreenWidth * scale, shape_h * scale,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) throw SdlFailure("cannot open the window");
  SDL_SetWindowMinimumSize(window_, kScreenWidth, shape_h);

  presenter_ = std::make_unique<SdlPresenter>(window_, square_pixels_);
  if (SDL_GetWindowSurface(window_) == nullptr) throw SdlFailure("cannot draw in the window");

  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) {
    refresh_interval_ms_ = 1000.0 / mode.refresh_rate;
  }

  SDL_StartTextInput();
  window_dirty_ = true;
}

void SdlHost::ShowWindowOnce() {
  if (window_shown_) return;
  window_shown_ = true;
  SDL_ShowWindow(window_);  // returns once the window is mapped
  // A notice of the start is seen for its whole time, however long the first picture took.
  if (title_due_ms_ >= 0) title_due_ms_ = NowMilliseconds() + kTitleNoticeMs;
  window_dirty_ = true;
}

void SdlHost::CloseWindow() {
  presenter_.reset();
  if (window_ != nullptr) {
    SDL_StopTextInput();
    SDL_DestroyWindow(window_);
  }
  window_ = nullptr;
  window_shown_ = false;
  if (sdl_started_) SDL_Quit();
  sdl_started_ = false;
}

void SdlHost::AttachVideo(const VideoMemory* video) {
  video_ = video;
  if (window_ == nullptr) {
    try {
      OpenWindow();
    } catch (...) {
      CloseWindow();
      throw;
    }
  }
  // The first picture is shown at the first point where the program waits, when start-up has
  // drawn its screen.
}

void SdlHost::ShowInTitle(const std::string& text, bool until_end) {
  shown_title_ = "Tesselo - " + text;
  if (until_end) {
    title_ = shown_title_;
    title_due_ms_ = -1;
  } else {
    title_due_ms_ = NowMilliseconds() + kTitleNoticeMs;
  }
  if (window_ != nullptr) SDL_SetWindowTitle(window_, shown_title_.c_str());
}

void SdlHost::RestoreTitleIfDue() {
  if (title_due_ms_ < 0 || NowMilliseconds() < title_due_ms_) return;
  title_due_ms_ = -1;
  shown_title_ = title_;
  if (window_ != nullptr) SDL_SetWindowTitle(window_, shown_title_.c_str());
}

int SdlHost::UntilTitleDue(int timeout_ms) const {
  if (title_due_ms_ < 0) return timeout_ms;
  const int left = std::max(1, static_cast<int>(std::ceil(title_due_ms_ - clock_.Milliseconds())));
  return timeout_ms < 0 ? left : std::min(timeout_ms, left);
}

void SdlHost::ThrowIfClosed() const {
  if (closed_) throw ProgramExit{0};
}

void SdlHost::MouseCall(MouseRegisters& regs) {
  ThrowIfClosed();
  if (regs.ax == 3) {
    // After a timed wait the program is on its own schedule (a held tool button repeating at
    // its pause): answer at once instead of idling until input comes.
    WaitPoint(!pointer_.empty() || std::exchange(timed_wait_done_, false));
    mouse_.TakeNext(pointer_, NowMilliseconds());
    last_mouse_read_ms_ = NowMilliseconds();
  }
  mouse_.Call(regs);
}

std::string SdlHost::PollKey() {
  ThrowIfClosed();
  // A loop that reads the mouse as well as the keyboard (a box that closes on a click or a
  // key) must not sleep here while a click waits for its next mouse read.
  const bool reads_mouse = NowMilliseconds() - last_mouse_read_ms_ < kMouseLoopMs;
  WaitPoint(!keys_.empty() || (reads_mouse && !pointer_.empty()));
  return keys_.Take();
}

double SdlHost::NowMilliseconds() {
  return clock_.Milliseconds();
}

void SdlHost::WaitPoint(bool input_waiting) {
  if (window_ == nullptr) return;
  if (TakeScreenChanges() || input_waiting) {
    // The program is at work on what came in (it draws, or more input waits for it): let it
    // finish, and show the outcome at the next quiet wait, unless that is long in coming.
    PumpEvents();
    if (NeedsPresent() && clock_.Milliseconds() - last_present_ms_ >= 2 * refresh_interval_ms_) {
      PresentNow();
    }
    ThrowIfClosed();
    return;
  }
  PresentIfDue();
  ThrowIfClosed();
  int timeout = pointer_.latest().buttons != 0 ? kHeldWaitMs : kWaitForever;
  if (NeedsPresent()) timeout = std::max(MillisecondsUntilPresent(), 1);
  if (BlockForEvents(UntilTitleDue(timeout))) {
    ThrowIfClosed();
    // Whatever the program does with this input shows at the next frame, not before; taking
    // in what else comes until then costs one wake a frame instead of one for every report of
    // a fast mouse, and delays nothing that can be seen.
    if (const int wait = MillisecondsUntilPresent(); wait > 0) {
      SDL_Delay(static_cast<Uint32>(wait));
      PumpEvents();
    }
  }
  PresentIfDue();
  ThrowIfClosed();
}

void SdlHost::Wait(double milliseconds) {
  ThrowIfClosed();
  if (window_ == nullptr) {
    if (milliseconds > 0) {
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(milliseconds));
    }
    return;
  }
  const double deadline = NowMilliseconds() + milliseconds;
  PumpEvents();
  PresentIfDue();
  ThrowIfClosed();
  for (;;) {
    const double left = deadline - NowMilliseconds();
    if (left <= 0) break;
    int timeout = static_cast<int>(std::ceil(left));
    if (NeedsPresent()) timeout = std::clamp(MillisecondsUntilPresent(), 1, timeout);
    BlockForEvents(UntilTitleDue(timeout));
    PresentIfDue();
    ThrowIfClosed();
  }
  timed_wait_done_ = true;
}

bool SdlHost::WaitForAnyKey() {
  if (window_ == nullptr) return false;
  if (closed_) return true;
  PresentNow();
  for (;;) {
    SDL_Event event;
    const int timeout =
        UntilTitleDue(NeedsPresent() ? std::max(1, MillisecondsUntilPresent()) : kWaitForever);
    const int got = timeout < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout);
    if (got != 0) {
      if (event.type == SDL_KEYDOWN && !IsModifierKey(event.key.keysym.sym) &&
          !IsHostKey(event.key.keysym)) {
        // The key answers the prompt; its text must not reach the keyboard buffer.
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_TEXTINPUT);
        return true;
      }
      HandleEvent(event);
      if (closed_) return true;
    }
    PresentIfDue();
  }
}

bool SdlHost::PumpEvents() {
  SDL_PumpEvents();
  return TakeQueuedEvents();
}

bool SdlHost::TakeQueuedEvents() {
  bool any = false;
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    HandleEvent(event);
    any = true;
  }
  return any;
}

bool SdlHost::BlockForEvents(int timeout_ms) {
  // SDL's wait pumps before it blocks and after it wakes, so what came together is queued.
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeout_ms) == 0) return false;
  HandleEvent(event);
  TakeQueuedEvents();
  return true;
}

void SdlHost::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closed_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // A button released in another window would otherwise stay down here.
          pointer_.SetButton(0, false, NowMilliseconds());
          pointer_.SetButton(1, false, NowMilliseconds());
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          window_dirty_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEMOTION:
      MovePointer(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      MovePointer(event.button.x, event.button.y);
      if (event.button.button == SDL_BUTTON_LEFT) {
        pointer_.SetButton(0, event.type == SDL_MOUSEBUTTONDOWN, NowMilliseconds());
      } else if (event.button.button == SDL_BUTTON_RIGHT) {
        pointer_.SetButton(1, event.type == SDL_MOUSEBUTTONDOWN, NowMilliseconds());
      }
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event);
      break;
    case SDL_TEXTINPUT:
      for (char c : Utf8ToCp437(event.text.text)) keys_.Push(std::string(1, c));
      break;
    default:
      break;
  }
}

void SdlHost::HandleKeyDown(const SDL_Event& event) {
  const SDL_Keysym& key = event.key.keysym;
  const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
  if (IsHostKey(key)) {
    if (event.key.repeat != 0) return;
    return enter ? ToggleFullScreen() : SaveScreenshot();
  }
  if (enter) return keys_.Push("\r");
  switch (key.sym) {
    case SDLK_ESCAPE:
      return keys_.Push("\x1b");
    case SDLK_BACKSPACE:
      return keys_.Push("\b");
    case SDLK_TAB:
      return keys_.Push((key.mod & KMOD_SHIFT) != 0 ? ScanKey(15) : "\t");
    default:
      break;
  }
  if (const int scan = ScanCodeOf(key.sym, key.mod); scan != 0) keys_.Push(ScanKey(scan));
}

void SdlHost::MovePointer(int window_x, int window_y) {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const DriverPosition pos = WindowToDriver(window_x, window_y, FitPicture(w, h, square_pixels_));
  pointer_.Move(pos.x, pos.y, NowMilliseconds());
}

void SdlHost::ToggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  window_dirty_ = true;
}

void SdlHost::SaveScreenshot() {
  if (video_ == nullptr) return;
  const std::string said = platform::SaveScreenshot(*video_, files_);
  console_.WriteErrorLine(said);
  ShowInTitle(said, false);
}

bool SdlHost::TakeScreenChanges() {
  if (video_ == nullptr) return false;
  if (video_ == seen_video_ && video_->version == seen_version_) return false;
  seen_video_ = video_;
  seen_version_ = video_->version;
  if (!screen_taken_) {
    screen_taken_ = true;
    screen_.pixels = video_->pixels;
    screen_.palette = video_->palette;
    dirty_ = kWholeScreen;
    colours_dirty_ = true;
    return true;
  }
  // Drawing that leaves the pixels as they were (a cell painted again while the button is
  // held still) costs neither a present nor the host's idling.
  const ScreenArea changed = ChangedArea(screen_.pixels, video_->pixels);
  const bool colours = screen_.palette != video_->palette;
  if (changed.empty() && !colours) return false;
  for (int y = changed.y0; y < changed.y1; ++y) {
    const size_t at = static_cast<size_t>(y) * kScreenWidth + changed.x0;
    std::copy_n(video_->pixels.begin() + at, changed.x1 - changed.x0, screen_.pixels.begin() + at);
  }
  if (colours) screen_.palette = video_->palette;
  dirty_ = Union(dirty_, changed);
  colours_dirty_ = colours_dirty_ || colours;
  return true;
}

PointerPlace SdlHost::Pointer() const {
  if (!mouse_.present() || !mouse_.visible()) return {};
  // The pointer follows the hand at once, ahead of the states still queued for the program,
  // as a driver moves it whether the program reads it or not.
  MouseDriver shown = mouse_;
  shown.MoveTo(pointer_.latest().x, pointer_.latest().y);
  return {true, shown.x() / 2, shown.y()};
}

bool SdlHost::NeedsPresent() const {
  if (presenter_ == nullptr) return false;
  return window_dirty_ || !window_shown_ || !dirty_.empty() || colours_dirty_ ||
         !(Pointer() == shown_pointer_);
}

int SdlHost::MillisecondsUntilPresent() const {
  const double left = last_present_ms_ + refresh_interval_ms_ - clock_.Milliseconds();
  return left <= 0 ? 0 : static_cast<int>(std::ceil(left));
}

void SdlHost::PresentIfDue() {
  RestoreTitleIfDue();
  TakeScreenChanges();
  if (NeedsPresent() && MillisecondsUntilPresent() == 0) PresentNow();
}

void SdlHost::PresentNow() {
  if (presenter_ == nullptr) return;
  const bool first = !window_shown_;
  ShowWindowOnce();
  TakeScreenChanges();
  const PointerPlace pointer = Pointer();
  // A window without a surface for the moment (being resized, minimised) is drawn whole once
  // it has one again.
  const bool shown = presenter_->Present(screen_, dirty_, colours_dirty_, pointer, window_dirty_);
  window_dirty_ = !shown;
  dirty_ = {};
  colours_dirty_ = false;
  shown_pointer_ = pointer;
  last_present_ms_ = NowMilliseconds();
  if (first && trace_first_frame_) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::fprintf(stderr, "tesselo: first frame at %lld.%06ld, %.1f ms after the host started\n",
                 static_cast<long long>(now.tv_sec), now.tv_nsec / 1000, last_present_ms_);
  }
  // The program draws its own pointer. Hiding the system's has libXcursor look through the
  // cursor themes, which need not hold up the first picture: the window was hidden until now.
  if (first) SDL_ShowCursor(SDL_DISABLE);
}

}  // namespace tesselo::platform
