// A private X server for the end-to-end tests: Xvfb on a free display, a small window manager
// of our own on it (map, configure, full screen, close), and the X tools the tests drive the
// window with (xdotool, xwd).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tesselo::e2e {

// A tool run to its end: its exit status and what it wrote on standard output.
struct ToolRun {
  int status = -1;
  std::string out;
};

// Runs `args` (looked up on PATH) with DISPLAY set to `display`; standard error is dropped.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& display);

// Starts `args` (a path) with DISPLAY set to `display`, the settings of `env` ("NAME=value")
// added, and none of this process's TESSELO_ settings; its standard output and error go to
// the files named. The process id, or -1.
pid_t Spawn(const std::vector<std::string>& args, const std::string& display,
            const std::vector<std::string>& env, const std::string& out_path,
            const std::string& err_path);

// Waits at most `timeout_ms` for the child to end: its exit status (128 + signal when a signal
// ended it), or -1 while it still runs.
int WaitForChild(pid_t pid, int timeout_ms);

// Answers the requests a window manager gets, so that a program under test sees what it would
// on a desktop: windows are mapped and sized as asked, the full-screen state of
// _NET_WM_STATE covers the whole screen, and Close sends the message of a close button.
class WindowManager {
 public:
  explicit WindowManager(const std::string& display);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // WM_DELETE_WINDOW, as the close button of a window's frame sends it.
  void Close(unsigned long window) const;

 private:
  void Run();

  std::string display_name_;
  struct State;
  std::unique_ptr<State> state_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class XSession {
 public:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 1024;

  // Starts Xvfb and the window manager. On failure `ok()` is false and `error()` says why.
  XSession();
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool ok() const { return wm_ != nullptr; }
  // Xvfb itself could not be started (not installed, say), as opposed to a failure after it.
  bool no_server() const { return display_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& display() const { return display_; }
  WindowManager& wm() { return *wm_; }

  ToolRun Tool(const std::vector<std::string>& args) const { return RunTool(args, display_); }

 private:
  pid_t server_ = -1;
  std::string display_;
  std::string error_;
  std::unique_ptr<WindowManager> wm_;
};

}  // namespace tesselo::e2e
