/*
 * Starts processes with posix_spawn and plays a minimal window manager on a private Xvfb server.
 * An XSession launches Xvfb, reads the display number it picked from a pipe, then creates a
 * WindowManager, whose thread answers window requests until it is destroyed. RunTool and Spawn
 * start clients on that display: the first blocks until the tool has ended, the second returns at
 * once and leaves the child to be reaped with WaitForChild. Teardown stops the manager before the
 * server, because the manager holds a connection to it.
 */
#include "e2e/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <map>
#include <stdexcept>

extern char** environ;

namespace tesselo::e2e {

namespace {

// The environment of this process with DISPLAY replaced and, when `own` is false, without the
// program's own settings.
std::vector<std::string> EnvironmentWith(const std::string& display, bool own = true) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    // The inherited DISPLAY is dropped so that the one appended below is the only entry of that
    // name.
    if (std::strncmp(*e, "DISPLAY=", 8) == 0) continue;
    if (!own && std::strncmp(*e, "TESSELO_", 8) == 0) continue;
    env.emplace_back(*e);
  }
  env.push_back("DISPLAY=" + display);
  return env;
}

// The result points into the buffers of `strings`, so these must stay alive and unchanged until
// the spawn call has returned. The closing null is the end mark that argv and envp need.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

// Polls every 2 ms without blocking. A child ended by SIGTERM (15) gives 143; -2 means waitpid
// failed, for instance because the child was already reaped. Once a status has come back the
// process id is used up and must not be waited for again.
int WaitForChild(pid_t pid, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    int status = 0;
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (got < 0) return -2;
    if (std::chrono::steady_clock::now() > deadline) return -1;
    usleep(2000);
  }
}

namespace {

// Xlib's default handler ends the whole process on a protocol error, which would stop the test
// run.
int IgnoreXErrors(Display*, XErrorEvent*) {
  // Windows go away while requests about them are under way; nothing here depends on those.
  return 0;
}

}  // namespace

ToolRun RunTool(const std::vector<std::string>& args, const std::string& display) {
  int out[2];
  // Close-on-exec keeps both ends out of other children; a stray copy of the write end would hold
  // back the end of file that the read loop waits for. The copy made on descriptor 1 does not
  // inherit the flag.
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> argv_strings(args);
  std::vector<std::string> env_strings = EnvironmentWith(display);
  std::vector<char*> argv = Pointers(argv_strings);
  std::vector<char*> envp = Pointers(env_strings);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end has to go before the loop, or read would never report the end of the
  // output.
  close(out[1]);
  ToolRun run;
  // The status stays -1 when the tool could not be started.
  if (spawned != 0) {
    close(out[0]);
    return run;
  }
  // The pipe is drained before waitpid, since a tool with more output than a pipe holds would
  // block and never end. A dump of the full 1280 x 1024 screen at 4 bytes a pixel is about 5 MB.
  std::array<char, 65536> chunk;
  ssize_t n;
  while ((n = read(out[0], chunk.data(), chunk.size())) > 0) run.out.append(chunk.data(), n);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

pid_t Spawn(const std::vector<std::string>& args, const std::string& display,
            const std::vector<std::string>& env, const std::string& out_path,
            const std::string& err_path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<std::string> argv_strings(args);
  std::vector<std::string> env_strings = EnvironmentWith(display, false);
  // Added after the inherited TESSELO_ settings were filtered out, so a test's own settings of
  // that kind do reach the program.
  env_strings.insert(env_strings.end(), env.begin(), env.end());
  std::vector<char*> argv = Pointers(argv_strings);
  std::vector<char*> envp = Pointers(env_strings);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// Defined here so that the header does not have to include Xlib. Once the thread runs, `windowed`
// is touched by Run alone.
struct WindowManager::State {
  Display* display = nullptr;
  Atom wm_state = None;
  Atom fullscreen = None;
  struct Geometry {
    int x, y;
    unsigned w, h;
  };
  std::map<Window, Geometry> windowed;  // windows in full screen, and where they were before
};

WindowManager::WindowManager(const std::string& display)
    : display_name_(display), state_(std::make_unique<State>()) {
  // Must come before any other Xlib call, as the connection is opened on this thread and then used
  // on another.
  XInitThreads();
  XSetErrorHandler(IgnoreXErrors);
  state_->display = XOpenDisplay(display.c_str());
  if (state_->display == nullptr) throw std::runtime_error("cannot connect to " + display);
  Display* d = state_->display;
  state_->wm_state = XInternAtom(d, "_NET_WM_STATE", False);
  state_->fullscreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
  // Redirection on the root window sends other clients' map and configure requests here instead of
  // carrying them out. The XSync makes sure the server has taken this in before a program is
  // started on the display.
  XSelectInput(d, DefaultRootWindow(d), SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(d, False);
  thread_ = std::thread([this] { Run(); });
}

WindowManager::~WindowManager() {
  // Run looks at the flag at least every 10 ms while idle, so the join is short. The connection
  // may be closed only after it, because Run uses it to the last.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  XCloseDisplay(state_->display);
}

void WindowManager::Run() {
  Display* d = state_->display;
  while (!stop_) {
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapRequest) {
        XMapWindow(d, e.xmaprequest.window);
      } else if (e.type == ConfigureRequest) {
        // The request is granted as it stands; the value mask limits the change to the fields the
        // client set.
        const XConfigureRequestEvent& r = e.xconfigurerequest;
        XWindowChanges changes{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
        XConfigureWindow(d, r.window, static_cast<unsigned>(r.value_mask), &changes);
      } else if (e.type == ClientMessage && e.xclient.message_type == state_->wm_state &&
                 (static_cast<Atom>(e.xclient.data.l[1]) == state_->fullscreen ||
                  static_cast<Atom>(e.xclient.data.l[2]) == state_->fullscreen)) {
        const Window w = e.xclient.window;
        // Being in full screen is judged by the saved geometry, not by the window's property. A
        // repeated "add" therefore does nothing and cannot overwrite the old place with 0, 0, 1280
        // x 1024.
        const bool now = state_->windowed.count(w) != 0;
        const long action = e.xclient.data.l[0];  // 0 remove, 1 add, 2 toggle
        const bool want = action == 2 ? !now : action == 1;
        if (want && !now) {
          XWindowAttributes a;
          // The window may be gone by now; then nothing is recorded and the next event is taken.
          if (XGetWindowAttributes(d, w, &a) == 0) continue;
          state_->windowed[w] = {a.x, a.y, static_cast<unsigned>(a.width),
                                 static_cast<unsigned>(a.height)};
          XMoveResizeWindow(d, w, 0, 0, XSession::kWidth, XSession::kHeight);
          XRaiseWindow(d, w);
          XChangeProperty(d, w, state_->wm_state, XA_ATOM, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(&state_->fullscreen), 1);
        } else if (!want && now) {
          // Copied, because the erase on the next line destroys the map's entry.
          const State::Geometry g = state_->windowed[w];
          state_->windowed.erase(w);
          XMoveResizeWindow(d, w, g.x, g.y, g.w, g.h);
          // Zero elements leave the state property empty, which tells the client that it is
          // windowed again.
          XChangeProperty(d, w, state_->wm_state, XA_ATOM, 32, PropModeReplace, nullptr, 0);
        }
      } else if (e.type == DestroyNotify) {
        // The server may give the id to a new window later, which must not inherit this geometry.
        state_->windowed.erase(e.xdestroywindow.window);
      }
    }
    XFlush(d);
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    // The time limit lets the loop see `stop_` even when no event arrives.
    poll(&p, 1, 10);
  }
}

// Uses a connection of its own, so it can be called from the test's thread while Run works on the
// other one. With an empty event mask the message goes to the client that created the window, and
// XCloseDisplay sends what is still queued.
void WindowManager::Close(unsigned long window) const {
  Display* d = XOpenDisplay(display_name_.c_str());
  if (d == nullptr) return;
  XEvent e;
  std::memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, &e);
  XCloseDisplay(d);
}

// How far this gets decides what the session reports: without a display number no_server() is
// true, and with one but no window manager only ok() is false. WindowTest skips in the first case
// and fails in the second.
XSession::XSession() {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) {
    error_ = "pipe failed";
    return;
  }
  // Xvfb picks a free display number and writes it to this descriptor once it takes clients.
  const int child_end = 100;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ready[1], child_end);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {
      "Xvfb",      "-displayfd", "100",
      "-screen",   "0",          std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24",
      "-nolisten", "tcp",        "-noreset"};
  std::vector<char*> argv = Pointers(args);
  const int spawned = posix_spawnp(&server_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With this copy closed, an Xvfb that dies early shows up as end of file instead of a 10 second
  // wait.
  close(ready[1]);
  if (spawned != 0) {
    close(ready[0]);
    server_ = -1;
    error_ = "Xvfb cannot be started (" + std::string(std::strerror(spawned)) +
             "); install it with: apt-get install xvfb";
    return;
  }
  std::string number;
  for (;;) {
    pollfd p{ready[0], POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) break;
    char c;
    // The number ends at the newline: the bytes "99" and a newline give the display ":99".
    if (read(ready[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(ready[0]);
  if (number.empty()) {
    error_ = "Xvfb did not start a display";
    return;
  }
  display_ = ":" + number;
  try {
    wm_ = std::make_unique<WindowManager>(display_);
  } catch (const std::exception& e) {
    error_ = e.what();
  }
}

XSession::~XSession() {
  // The manager goes first, while the server still answers; Xlib ends the process when it loses a
  // connection it is using.
  wm_.reset();
  if (server_ > 0) {
    kill(server_, SIGTERM);
    // -1 means still running after 3 seconds, so the server is killed outright and then reaped.
    if (WaitForChild(server_, 3000) == -1) {
      kill(server_, SIGKILL);
      WaitForChild(server_, 3000);
    }
  }
}

}  // namespace tesselo::e2e
