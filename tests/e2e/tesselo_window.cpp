/*
 * Runs the program as a child process on a private X display, drives it through xdotool, and
 * judges what it shows. Positions given in driver units are turned into window positions by
 * searching the host's own mapping over the window's present size. In the other direction an xwd
 * picture is reduced to screen pixels through precomputed columns and rows, then compared with
 * palette colours or with a headless run's dump. Input calls do not wait for the program to react,
 * so a test follows them with one of the polling waits. The process id is cleared once the exit
 * status has been collected, which keeps later calls from waiting on or signalling that process.
 */
#include "e2e/tesselo_window.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <thread>

#include "platform/pointer_sprite.h"
#include "support/harness.h"

namespace tesselo::e2e {

using platform::kScreenHeight;
using platform::kScreenWidth;
using platform::PictureRect;
using platform::ScreenArea;

namespace {

// The window position (from the picture's start) at the middle of the block of window pixels
// that shows screen pixel `s`, as nearest scaling lays the blocks out.
int MiddleOf(int s, int size, int pixels) {
  int lo = 0;
  while (lo < size && platform::ScreenPixelAt(lo, size, pixels) < s) ++lo;
  // When `s` has a block, `lo` is its first position and `hi` ends one past its last: positions 6,
  // 7 and 8 give lo 6, hi 9 and the middle 7. In a picture too small to show every screen pixel
  // the block can be empty, and `lo` itself is the answer.
  int hi = lo;
  while (hi < size && platform::ScreenPixelAt(hi, size, pixels) == s) ++hi;
  return hi > lo ? (lo + hi - 1) / 2 : lo;
}

std::string Hex(uint32_t rgb) {
  char text[8];
  // The mask keeps the text to six digits, which with the terminator fit the buffer: 0x1A2B
  // becomes "001A2B".
  std::snprintf(text, sizeof text, "%06X", rgb & 0xFFFFFFu);
  return text;
}

// The right and bottom edges are exclusive, so an area with x0 equal to x1 holds no pixel.
bool Inside(const ScreenArea& a, int x, int y) {
  return x >= a.x0 && x < a.x1 && y >= a.y0 && y < a.y1;
}

// The window position along one axis whose driver unit is `unit`: the middle of the run of
// positions that give it, or the closest one when none does.
int PositionFor(int unit, int window_size, int picture_start, int picture_size,
                const std::function<int(int)>& unit_at) {
  std::vector<int> hits;
  int best = picture_start, best_distance = 1 << 30;
  // Only positions that are both in the picture and in the window are tried; if there are none,
  // the picture's start is returned.
  for (int pos = std::max(0, picture_start);
       pos < std::min(window_size, picture_start + picture_size); ++pos) {
    const int u = unit_at(pos);
    if (u == unit) hits.push_back(pos);
    // The strict comparison lets the first of several equally close positions win.
    if (std::abs(u - unit) < best_distance) best_distance = std::abs(u - unit), best = pos;
  }
  // With hits 10, 11 and 12 this picks 11; staying off the ends of the run leaves room for
  // rounding.
  return hits.empty() ? best : hits[hits.size() / 2];
}

}  // namespace

// Packs each entry's three palette levels as 0xRRGGBB, the layout of XwdImage pixels, so shown and
// expected colours compare as plain integers.
Colours ColoursOf(const std::array<uint8_t, 768>& palette) {
  Colours colours{};
  for (int i = 0; i < 256; ++i) {
    colours[i] = static_cast<uint32_t>(platform::DacLevelTo8Bit(palette[i * 3])) << 16 |
                 static_cast<uint32_t>(platform::DacLevelTo8Bit(palette[i * 3 + 1])) << 8 |
                 platform::DacLevelTo8Bit(palette[i * 3 + 2]);
  }
  return colours;
}

Colours ShippedColours() {
  // An image file: 7 header bytes, then red, green, blue and a spare byte for each entry.
  const std::vector<uint8_t> file = testing::ReadFileBytes(testing::BuildDir() / "tesselo.pal");
  std::array<uint8_t, 768> palette{};
  // The bound is the offset of the entry's blue byte, 1029 for entry 255. Entries that a shorter
  // file lacks stay zero.
  for (int i = 0; i < 256 && 7 + i * 4 + 2 < static_cast<int>(file.size()); ++i) {
    for (int c = 0; c < 3; ++c) palette[i * 3 + c] = file[7 + i * 4 + c];
  }
  return ColoursOf(palette);
}

ScreenDump HeadlessScreen(const std::vector<std::string>& args, const std::string& script) {
  const std::string name = "e2e-expected-screen.bin";
  const testing::ProcessResult run = testing::RunTesseloProcess(args, script + "\ndump " + name);
  ScreenDump dump;
  std::vector<uint8_t> bytes;
  // A run that wrote no dump leaves `bytes` empty, which the size check below reports as a test
  // failure.
  if (std::filesystem::exists(name)) bytes = testing::ReadFileBytes(name);
  // Removed at once, so that a later run that fails cannot pass off this dump as its own.
  std::filesystem::remove(name);
  if (bytes.size() != dump.pixels.size() + 768) {
    ADD_FAILURE() << "the headless run left no screen (status " << run.status << "): " << run.err;
    return dump;
  }
  std::copy_n(bytes.begin(), dump.pixels.size(), dump.pixels.begin());
  std::array<uint8_t, 768> palette{};
  std::copy_n(bytes.begin() + dump.pixels.size(), palette.size(), palette.begin());
  dump.colours = ColoursOf(palette);
  return dump;
}

WindowShot::WindowShot(XwdImage shown, const PictureRect& place)
    : image(std::move(shown)), picture(place) {
  // The block middles are worked out once per picture, which leaves Screen() two table lookups and
  // keeps its samples away from block edges.
  for (int x = 0; x < kScreenWidth; ++x)
    columns[x] = picture.x + MiddleOf(x, picture.w, kScreenWidth);
  for (int y = 0; y < kScreenHeight; ++y)
    rows[y] = picture.y + MiddleOf(y, picture.h, kScreenHeight);
}

uint32_t WindowShot::Screen(int x, int y) const {
  return image.At(columns[x], rows[y]);
}

std::string WindowShot::Differences(const ScreenDump& want, const ScreenArea& skip) const {
  std::ostringstream out;
  int wrong = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (Inside(skip, x, y)) continue;
      const uint32_t shown = Screen(x, y);
      // Colours are compared, not palette indexes, so two indexes of the same colour count as
      // equal.
      const uint32_t expected = want.colours[want.At(x, y)];
      if (shown == expected) continue;
      // Every wrong pixel is counted, but only the first four are spelled out, to keep the message
      // readable.
      if (wrong++ < 4) {
        out << " screen (" << x << ", " << y << ") shows " << Hex(shown) << ", not "
            << Hex(expected) << ";";
      }
    }
  }
  int border = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const bool in_picture = x >= picture.x && x < picture.x + picture.w && y >= picture.y &&
                              y < picture.y + picture.h;
      // Border pixels are checked over the whole image; `skip` is in screen pixels and excuses
      // none of them.
      if (!in_picture && image.At(x, y) != 0) ++border;
    }
  }
  if (wrong == 0 && border == 0) return "";
  out << " " << wrong << " screen pixels differ, " << border << " border pixels are not black";
  return out.str();
}

ScreenArea PointerCover(int driver_x, int driver_y) {
  // Driver x runs at twice the screen's resolution, while y matches it: driver (101, 50) has its
  // tip at screen (50, 50). At driver x 640 the area starts at 320 and is clipped to 320, so it is
  // empty.
  const int x = driver_x / 2;
  return {x, driver_y, std::min(x + platform::kPointerWidth, kScreenWidth),
          std::min(driver_y + platform::kPointerHeight, kScreenHeight)};
}

TesseloWindow::TesseloWindow(XSession& x, const std::vector<std::string>& args,
                             const std::vector<std::string>& env, bool square_pixels,
                             const std::string& exe)
    : x_(x), square_pixels_(square_pixels) {
  std::vector<std::string> argv = {exe};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> settings = env;
  // The same flag goes to FitPicture later, so the tests place the picture by the rule the program
  // was told to use.
  if (square_pixels) settings.push_back("TESSELO_SQUARE_PIXELS=1");
  // Under the leak checker, what system libraries keep is not the program's to answer for.
  settings.push_back("LSAN_OPTIONS=suppressions=" TESSELO_SOURCE_DIR
                     "/tests/e2e/system_leaks.supp");
  // Made absolute so that ErrorOutput() still finds the file if the test changes directory.
  err_path_ = (std::filesystem::current_path() / "tesselo.err").string();
  pid_ = Spawn(argv, x.display(), settings, "tesselo.out", err_path_);
  if (pid_ < 0) {
    ADD_FAILURE() << "cannot start " << exe;
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    // The title may carry a notice after the name.
    const ToolRun search = x.Tool({"xdotool", "search", "--name", "^Tesselo( - |$)"});
    if (search.status == 0 && !search.out.empty()) {
      // The search may print several ids, one to a line; stoul stops at the first line's end.
      window_ = std::stoul(search.out);
      return;
    }
    // A zero timeout only polls. If the program has already ended, its status is kept for
    // WaitForExit() and the wait for a window stops early.
    if ((status_ = WaitForChild(pid_, 0)) != -1) {
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A failure here does not throw: the object exists with `window_` 0, which found() reports.
  ADD_FAILURE() << "the window did not appear; the program said: " << ErrorOutput();
}

TesseloWindow::~TesseloWindow() {
  if (pid_ <= 0) return;
  // Collects a program that has already ended; otherwise it gets two seconds to obey SIGTERM
  // before SIGKILL.
  if (WaitForChild(pid_, 0) == -1) {
    kill(pid_, SIGTERM);
    if (WaitForChild(pid_, 2000) == -1) {
      kill(pid_, SIGKILL);
      WaitForChild(pid_, 2000);
    }
  }
}

std::optional<WindowShot> TesseloWindow::Shot() const {
  if (window_ == 0) return std::nullopt;
  const ToolRun dump = x_.Tool({"xwd", "-id", std::to_string(window_), "-silent"});
  if (dump.status != 0) return std::nullopt;  // not mapped yet, say
  std::optional<XwdImage> image = ParseXwd(dump.out);
  if (!image) return std::nullopt;
  // Fitted to the size of the picture itself, not to a separate Size() query, which a resize in
  // between could make disagree.
  const PictureRect picture = platform::FitPicture(image->width, image->height, square_pixels_);
  return WindowShot(std::move(*image), picture);
}

std::optional<WindowShot> TesseloWindow::WaitFor(
    const std::string& what, const std::function<std::string(const WindowShot&)>& check,
    int timeout_ms) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string complaint = "no picture of the window could be taken";
  // The body runs before the deadline is tested, so even a zero timeout takes one picture. The
  // shot returned is the very one that passed `check`.
  do {
    if (std::optional<WindowShot> shot = Shot()) {
      complaint = check(*shot);
      if (complaint.empty()) return shot;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  ADD_FAILURE() << "waiting for " << what << ":" << complaint;
  return std::nullopt;
}

std::optional<WindowShot> TesseloWindow::WaitForDots(const std::string& what,
                                                     const std::vector<Dot>& dots,
                                                     const Colours& colours, int timeout_ms) const {
  return WaitFor(
      what,
      [&](const WindowShot& shot) {
        std::ostringstream out;
        for (const Dot& d : dots) {
          const uint32_t shown = shot.Screen(d.x, d.y);
          if (shown != colours[d.index]) {
            out << " screen (" << d.x << ", " << d.y << ") shows " << Hex(shown) << ", not colour "
                << d.index << " (" << Hex(colours[d.index]) << ");";
          }
        }
        return out.str();
      },
      timeout_ms);
}

std::pair<int, int> TesseloWindow::Size() const {
  const ToolRun geometry =
      x_.Tool({"xdotool", "getwindowgeometry", "--shell", std::to_string(window_)});
  int w = 0, h = 0;
  std::istringstream in(geometry.out);
  for (std::string line; std::getline(in, line);) {
    // rfind with position 0 is a prefix test: "WIDTH=640" gives 640. If the tool prints no such
    // line, the size stays 0 by 0.
    if (line.rfind("WIDTH=", 0) == 0) w = std::stoi(line.substr(6));
    if (line.rfind("HEIGHT=", 0) == 0) h = std::stoi(line.substr(7));
  }
  return {w, h};
}

// Asks for the size on each call, so it follows a resize. Each axis is searched alone with the
// other held at the picture's edge, which relies on the mapping treating x and y independently.
std::pair<int, int> TesseloWindow::WindowPoint(int driver_x, int driver_y) const {
  const auto [w, h] = Size();
  const PictureRect p = platform::FitPicture(w, h, square_pixels_);
  const int wx = PositionFor(driver_x, w, p.x, p.w,
                             [&](int pos) { return platform::WindowToDriver(pos, p.y, p).x; });
  const int wy = PositionFor(driver_y, h, p.y, p.h,
                             [&](int pos) { return platform::WindowToDriver(p.x, pos, p).y; });
  return {wx, wy};
}

void TesseloWindow::Xdotool(std::vector<std::string> args) const {
  args.insert(args.begin(), "xdotool");
  const ToolRun run = x_.Tool(args);
  // `args[1]` is the xdotool command, so callers must pass at least one argument. A failure is
  // recorded but the test goes on.
  EXPECT_EQ(run.status, 0) << "xdotool " << args[1] << " failed";
}

void TesseloWindow::MoveTo(int driver_x, int driver_y) const {
  const auto [wx, wy] = WindowPoint(driver_x, driver_y);
  Xdotool(
      {"mousemove", "--window", std::to_string(window_), std::to_string(wx), std::to_string(wy)});
}

void TesseloWindow::Press(Button b) const {
  // Button's values are X button numbers. The press lands wherever the pointer is, so MoveTo()
  // comes first, and the button stays down until Release().
  Xdotool({"mousedown", std::to_string(static_cast<int>(b))});
}

void TesseloWindow::Release(Button b) const {
  Xdotool({"mouseup", std::to_string(static_cast<int>(b))});
}

void TesseloWindow::ClickAt(int driver_x, int driver_y, Button b) const {
  const auto [wx, wy] = WindowPoint(driver_x, driver_y);
  Xdotool({"mousemove", "--window", std::to_string(window_), std::to_string(wx), std::to_string(wy),
           "click", std::to_string(static_cast<int>(b))});
}

void TesseloWindow::Drag(Button b, int from_x, int from_y, int to_x, int to_y, int step,
                         double interval_ms) const {
  const auto [x0, y0] = WindowPoint(from_x, from_y);
  const auto [x1, y1] = WindowPoint(to_x, to_y);
  const std::string window = std::to_string(window_);
  const std::string button = std::to_string(static_cast<int>(b));
  // The whole drag is one xdotool command chain, since starting a process for each move would
  // swamp the short interval.
  std::vector<std::string> args = {"mousemove",        "--window",  window, std::to_string(x0),
                                   std::to_string(y0), "mousedown", button};
  // The longer axis sets the count: 40 across and 10 down with `step` 2 makes 20 moves. At least
  // one is made, so a tiny drag still reaches its end; `step` must not be 0.
  const int steps = std::max(1, std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / step);
  char pause[16];
  std::snprintf(pause, sizeof pause, "%.4f", interval_ms / 1000);
  for (int i = 1; i <= steps; ++i) {
    // Each point is computed from the start, so rounding does not add up and the last move lands
    // exactly on (x1, y1).
    args.insert(args.end(), {"sleep", pause, "mousemove", "--window", window,
                             std::to_string(x0 + (x1 - x0) * i / steps),
                             std::to_string(y0 + (y1 - y0) * i / steps)});
  }
  args.insert(args.end(), {"mouseup", button});
  Xdotool(args);
}

void TesseloWindow::Type(const std::string& text) const {
  Xdotool({"type", "--delay", "15", text});
}

void TesseloWindow::Key(const std::string& keysym) const {
  Xdotool({"key", keysym});
}

// Only requests the new size; wait for a picture that shows it before relying on it.
void TesseloWindow::Resize(int w, int h) const {
  // At the screen's corner, so that all of it stays on the screen, where xwd can see it.
  Xdotool({"windowmove", std::to_string(window_), "0", "0", "windowsize", std::to_string(window_),
           std::to_string(w), std::to_string(h)});
}

// This is a request the program may answer in its own time; WaitForExit() tells whether it ended.
void TesseloWindow::Close() const {
  x_.wm().Close(window_);
}

std::string TesseloWindow::Title() const {
  std::string title = x_.Tool({"xdotool", "getwindowname", std::to_string(window_)}).out;
  while (!title.empty() && title.back() == '\n') title.pop_back();
  return title;
}

bool TesseloWindow::WaitForTitle(const std::string& start, int timeout_ms, bool whole) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string title;
  for (;;) {
    title = Title();
    if (whole ? title == start : title.starts_with(start)) return true;
    // Tested after the title is read, so there is at least one look even with a zero timeout.
    if (std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ADD_FAILURE() << "the title is \"" << title << "\", not one starting \"" << start << "\"";
  return false;
}

int TesseloWindow::WaitForExit(int timeout_ms) {
  if (pid_ <= 0) return status_;
  status_ = WaitForChild(pid_, timeout_ms);
  // After a timeout the id is kept and the call can be repeated; once the program has ended,
  // further calls return the stored status.
  if (status_ != -1) pid_ = -1;
  return status_;
}

std::string TesseloWindow::ErrorOutput() const {
  std::error_code error;
  // The error_code form keeps a failed lookup from throwing. While the program runs, the text is
  // only what it has written so far.
  if (!std::filesystem::exists(err_path_, error)) return "";
  const std::vector<uint8_t> bytes = testing::ReadFileBytes(err_path_);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace tesselo::e2e
