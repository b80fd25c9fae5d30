#include "platform/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <string_view>
#include <utility>

#include "platform/dac_level.h"
#include "platform/key_text.h"
#include "platform/page_host.h"
#include "platform/pointer_mapping.h"

// The page's side of the host, in web_library.js.
extern "C" {
// Sleeps (suspended by the browser, or unwound by Asyncify) until the page wakes the program or
// `timeout_ms` passes; a negative timeout waits for the page alone. `for_input`: the program has
// done all it was given and waits for input (with a button held, a timer may end the wait too).
void tesselo_web_wait(double timeout_ms, int for_input);
// Asks the page to end the current sleep once the event being handled is done.
void tesselo_web_wake();
void tesselo_web_present(const uint32_t* rgba);
void tesselo_web_show_pointer(int visible);
// The canvas's place in the page: left, top, width, height in CSS pixels.
void tesselo_web_canvas_rect(double* rect);
void tesselo_web_toggle_full_screen();
void tesselo_web_download_png(const uint8_t* pixels, const uint8_t* palette);
// Starts passing the screen's pointer events (mouse, finger, pen) to tesselo_web_pointer.
void tesselo_web_listen_pointer();
// Tells the page whether closing it now would lose work.
void tesselo_web_unsaved(int unsaved);
// Puts the UTF-8 text in the tab's title, for a few seconds or, `until_end`, for good.
void tesselo_web_title(const char* text, int until_end);
}

namespace tesselo::platform {

namespace {

// A mouse read this recent means the program is in a loop that reads the mouse.
constexpr double kMouseLoopMs = 50;
// With a button held the program may be going on at a pace the host cannot see: the first
// pause of a run takes no time, so a tool held from the first press repeats once without a
// Wait. A wait for input then ends after the tools' shortest hold pace, as long as the button
// stays down, so the held tool's next step comes when a real pause would have let it.
constexpr double kHeldWaitMs = 100;
constexpr double kWaitForever = -1;
constexpr const char* kCanvas = "#screen";

WebHost* g_running = nullptr;

struct DomKey {
  std::string_view name;  // the event's `key`
  int scan;
};

// Keys without a character that the program is given (as the PC's scan code): the rest (the
// function keys, Page Up and Down, Tab) stay the browser's.
constexpr DomKey kScanKeys[] = {
    {"ArrowUp", 72}, {"ArrowDown", 80}, {"ArrowLeft", 75}, {"ArrowRight", 77},
    {"Home", 71},    {"End", 79},       {"Insert", 82},    {"Delete", 83},
};

int ScanCodeOf(std::string_view key) {
  for (const DomKey& k : kScanKeys) {
    if (k.name == key) return k.scan;
  }
  return 0;
}

std::string ScanKey(int scan) {
  std::string key(2, '\0');
  key[1] = static_cast<char>(scan);
  return key;
}

bool IsModifierKey(std::string_view key) {
  return key == "Shift" || key == "Control" || key == "Alt" || key == "AltGraph" || key == "Meta" ||
         key == "CapsLock" || key == "NumLock" || key == "ScrollLock" || key == "OS" ||
         key == "Dead";
}

// The one character a key event types, as UTF-8: a `key` that is a single code point.
bool IsTypedCharacter(std::string_view key) {
  if (key.empty()) return false;
  const auto lead = static_cast<unsigned char>(key[0]);
  const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return key.size() == length;
}

EM_BOOL KeyDownEvent(int, const EmscriptenKeyboardEvent* event, void* host) {
  return static_cast<WebHost*>(host)->OnKeyDown(*event);
}

EM_BOOL BlurEvent(int, const EmscriptenFocusEvent*, void* host) {
  static_cast<WebHost*>(host)->OnFocusLost();
  return EM_FALSE;
}

// The canvas's RGBA bytes for each palette entry, as one little-endian word.
std::array<uint32_t, 256> CanvasColours(const std::array<uint8_t, 768>& palette) {
  std::array<uint32_t, 256> colours;
  for (size_t i = 0; i < colours.size(); ++i) {
    const uint32_t r = DacLevelTo8Bit(palette[3 * i]);
    const uint32_t g = DacLevelTo8Bit(palette[3 * i + 1]);
    const uint32_t b = DacLevelTo8Bit(palette[3 * i + 2]);
    colours[i] = 0xFF000000u | (b << 16) | (g << 8) | r;
  }
  return colours;
}

}  // namespace

WebHost::WebHost() {
  // The mouse and fingers come as pointer events (web_library.js); keys only while the screen
  // has the focus, so the page's controls keep theirs.
  tesselo_web_listen_pointer();
  emscripten_set_keydown_callback(kCanvas, this, EM_TRUE, KeyDownEvent);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, BlurEvent);
  g_running = this;
}

WebHost::~WebHost() {
  g_running = nullptr;
  tesselo_web_unsaved(0);
  tesselo_web_title(nullptr, 1);  // the run's notices end with it
  emscripten_html5_remove_all_event_listeners();
}

WebHost* WebHost::running() {
  return g_running;
}

Host* PageHost() {
  return g_running;
}

void WebHost::AttachVideo(const VideoMemory* video) {
  video_ = video;
}

void WebHost::MouseCall(MouseRegisters& regs) {
  if (regs.ax == 3) {
    // After a timed wait the program is on its own schedule (a held tool button repeating at
    // its pause): answer at once instead of sleeping until input comes.
    WaitPoint(!pointer_.empty() || std::exchange(timed_wait_done_, false));
    mouse_.TakeNext(pointer_, NowMilliseconds());
    last_mouse_read_ms_ = NowMilliseconds();
    ++mouse_reads_;
  }
  mouse_.Call(regs);
  ShowPointerState();
}

std::string WebHost::PollKey() {
  // A loop that reads the mouse as well as the keyboard (a box that closes on a click or a
  // key) must not sleep here while a click waits for its next mouse read.
  const bool reads_mouse = NowMilliseconds() - last_mouse_read_ms_ < kMouseLoopMs;
  WaitPoint(!keys_.empty() || (reads_mouse && !pointer_.empty()));
  return keys_.Take();
}

double WebHost::NowMilliseconds() {
  return clock_.Milliseconds();
}

void WebHost::Wait(double milliseconds) {
  PresentIfChanged();
  const double deadline = NowMilliseconds() + milliseconds;
  for (double left = milliseconds; left > 0; left = deadline - NowMilliseconds()) {
    Sleep(left, false);
  }
  timed_wait_done_ = true;
}

bool WebHost::WaitForAnyKey() {
  if (video_ == nullptr) return false;
  PresentIfChanged();
  answer_key_wanted_ = true;
  answer_key_seen_ = false;
  while (!answer_key_seen_) Sleep(kWaitForever, true);
  answer_key_wanted_ = false;
  return true;
}

void WebHost::WaitPoint(bool input_waiting) {
  if (PresentIfChanged()) {
    // The program has just drawn and may not be done (a menu lights its item a pass after it
    // put out the old one): let the browser show the picture, then let the program go on.
    Sleep(0, false);
    return;
  }
  if (input_waiting) return;
  Sleep(pointer_.latest().buttons != 0 ? kHeldWaitMs : kWaitForever, true);
}

void WebHost::Sleep(double timeout_ms, bool for_input) {
  tesselo_web_wait(timeout_ms, for_input ? 1 : 0);
}

bool WebHost::PresentIfChanged() {
  if (video_ == nullptr) return false;
  if (shown_any_ && video_->version == shown_version_) return false;
  shown_version_ = video_->version;
  // Drawing that leaves the pixels as they were (a cell painted again while the button is held
  // still) costs no drawing on the page and lets the host sleep.
  if (shown_any_ && shown_pixels_ == video_->pixels && shown_palette_ == video_->palette) {
    return false;
  }
  shown_any_ = true;
  shown_pixels_ = video_->pixels;
  shown_palette_ = video_->palette;
  const std::array<uint32_t, 256> colours = CanvasColours(video_->palette);
  for (size_t i = 0; i < frame_.size(); ++i) frame_[i] = colours[video_->pixels[i]];
  tesselo_web_present(frame_.data());
  return true;
}

void WebHost::ShowPointerState() {
  // The page's own pointer stands for the driver's, shown over the screen while the driver's
  // is visible, so the canvas always holds the screen alone.
  const int visible = mouse_.present() && mouse_.visible() ? 1 : 0;
  if (visible == shown_pointer_) return;
  shown_pointer_ = visible;
  tesselo_web_show_pointer(visible);
}

void WebHost::MovePointer(long client_x, long client_y) {
  double rect[4];
  tesselo_web_canvas_rect(rect);
  const PictureRect picture{0, 0, static_cast<int>(std::lround(rect[2])),
                            static_cast<int>(std::lround(rect[3]))};
  const int x = static_cast<int>(std::floor(static_cast<double>(client_x) - rect[0]));
  const int y = static_cast<int>(std::floor(static_cast<double>(client_y) - rect[1]));
  const DriverPosition pos = WindowToDriver(x, y, picture);
  pointer_.Move(pos.x, pos.y, NowMilliseconds());
}

void WebHost::OnPointer(double client_x, double client_y, int buttons) {
  MovePointer(static_cast<long>(std::floor(client_x)), static_cast<long>(std::floor(client_y)));
  const double now = NowMilliseconds();
  const int held = pointer_.latest().buttons;
  for (int bit = 0; bit < 2; ++bit) {
    const bool down = (buttons & (1 << bit)) != 0;
    if (down != ((held & (1 << bit)) != 0)) pointer_.SetButton(bit, down, now);
  }
  tesselo_web_wake();
}

bool WebHost::OnKeyDown(const EmscriptenKeyboardEvent& event) {
  const std::string_view key = event.key;
  if (IsModifierKey(key)) return EM_FALSE;
  // The page's own keys: Alt+Enter switches full screen, F12 saves a screenshot.
  if (key == "Enter" && event.altKey && !event.ctrlKey) {
    if (!event.repeat) tesselo_web_toggle_full_screen();
    return EM_TRUE;
  }
  if (key == "F12") {
    if (!event.repeat) SaveScreenshot();
    return EM_TRUE;
  }
  // Shortcuts of the browser (Ctrl+R, Ctrl+plus, Alt+Left, Alt+D, ...) stay the browser's;
  // AltGr, which some systems report as Ctrl+Alt, still types its character.
  const bool shortcut = event.ctrlKey != event.altKey || event.metaKey;
  if (shortcut) return EM_FALSE;
  return TakeKey(key);
}

bool WebHost::TakeKey(std::string_view key) {
  std::string typed;
  if (key == "Enter") {
    typed = "\r";
  } else if (key == "Escape") {
    typed = "\x1b";
  } else if (key == "Backspace") {
    typed = "\b";
  } else if (const int scan = ScanCodeOf(key); scan != 0) {
    typed = ScanKey(scan);
  } else if (IsTypedCharacter(key)) {
    typed = Utf8ToCp437(key);
  }
  if (typed.empty()) return false;
  if (answer_key_wanted_) {
    answer_key_seen_ = true;
  } else {
    keys_.Push(typed);
  }
  tesselo_web_wake();
  return true;
}

void WebHost::TellUnsavedWork(bool unsaved) {
  tesselo_web_unsaved(unsaved ? 1 : 0);
}

void WebHost::ShowInTitle(const std::string& text, bool until_end) {
  tesselo_web_title(text.c_str(), until_end ? 1 : 0);
}

void WebHost::OnFocusLost() {
  // A button released outside the page would otherwise stay down here.
  const double now = NowMilliseconds();
  const int held = pointer_.latest().buttons;
  if ((held & 1) != 0) pointer_.SetButton(0, false, now);
  if ((held & 2) != 0) pointer_.SetButton(1, false, now);
  if (held != 0) tesselo_web_wake();
}

void WebHost::SaveScreenshot() {
  if (video_ == nullptr) return;
  std::array<uint8_t, 768> palette;
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = DacLevelTo8Bit(video_->palette[i]);
  tesselo_web_download_png(video_->pixels.data(), palette.data());
}

}  // namespace tesselo::platform

// What the page calls while the program runs.
extern "C" {

// How many times the program has read the mouse: the browser tests wait on it.
EMSCRIPTEN_KEEPALIVE double tesselo_web_mouse_reads() {
  auto* host = tesselo::platform::WebHost::running();
  return host == nullptr ? 0 : static_cast<double>(host->mouse_reads());
}

EMSCRIPTEN_KEEPALIVE void tesselo_web_screenshot() {
  if (auto* host = tesselo::platform::WebHost::running()) host->SaveScreenshot();
}

// The pointer over the page at (x, y) in CSS pixels, with the mouse buttons it holds down
// (1 left, 2 right) from presses that began on the screen.
EMSCRIPTEN_KEEPALIVE void tesselo_web_pointer(double x, double y, int buttons) {
  if (auto* host = tesselo::platform::WebHost::running()) host->OnPointer(x, y, buttons);
}

// A key typed in the page's text field, by its browser name ("a", "Enter", "Backspace").
EMSCRIPTEN_KEEPALIVE void tesselo_web_type(const char* key) {
  if (auto* host = tesselo::platform::WebHost::running()) host->TakeKey(key);
}

}  // extern "C"
