// Test harness: a fresh program over the headless host, in a scratch directory of its own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_host.h"
#include "shell/program.h"

namespace tesselo::testing {

// A new empty directory that is the current directory while the object lives.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  void Write(const std::string& name, std::string_view text) const;
  std::vector<uint8_t> Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // File names in the directory, sorted.
  std::vector<std::string> List() const;

 private:
  std::filesystem::path path_;
  std::filesystem::path old_cwd_;
};

// A tile file written out by hand, as the editor writes one: 0xFD, segment 0, offset 458, the
// data length, then the block (width in bits, height, the pixels). Kept independent of the
// program's own encoder, so that tests check it rather than repeat it.
inline std::vector<uint8_t> TileFileBytes(int w, int h, const std::vector<uint8_t>& pixels) {
  const int length = 4 + static_cast<int>(pixels.size());
  const uint8_t header[11] = {0xFD,
                              0x00,
                              0x00,
                              0xCA,
                              0x01,
                              static_cast<uint8_t>(length & 0xFF),
                              static_cast<uint8_t>(length >> 8),
                              static_cast<uint8_t>((8 * w) & 0xFF),
                              static_cast<uint8_t>((8 * w) >> 8),
                              static_cast<uint8_t>(h & 0xFF),
                              static_cast<uint8_t>(h >> 8)};
  std::vector<uint8_t> bytes(std::begin(header), std::end(header));
  bytes.reserve(sizeof header + pixels.size());
  for (uint8_t pixel : pixels) bytes.push_back(pixel);
  return bytes;
}

// The path of a UTF-8 name: a narrow string would be taken in the ANSI code page on Windows.
std::filesystem::path Utf8Path(const std::string& name);

// Special files in the way of a file the program reads or writes, for the tests of what it
// refuses; false where the system has no such thing, and the case is skipped: Windows has no
// FIFOs, and its devices are no entries of a directory a link could lead to.
bool MakeFifo(const std::filesystem::path& path);
bool MakeLinkToDevice(const std::filesystem::path& link);

// Whether the file at `path` is marked as a temporary one that no listing should show: by the
// leading dot of its name on POSIX, by its hidden attribute on Windows.
bool MarkedTemporary(const std::filesystem::path& path);

// A new empty file for reading and writing, gone once closed (std::tmpfile, which on Windows
// makes its file in the root of the drive, under names that other processes may take too).
std::FILE* TemporaryFile();

// Sets the environment variable `name` to `value`, or removes it when there is none.
void SetEnvironment(const char* name, const std::optional<std::string>& value);

// The shipped data files, as built beside the program.
std::filesystem::path BuildDir();
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);

// The headless host with a look at every poll (mouse read or keyboard poll) before it takes its
// step: for tests that check what must hold whenever the program waits for input.
class WatchedHost : public platform::HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  std::function<void(bool mouse_read)> before_poll;
  // Each time the program told whether its tile differs from its file, in order.
  std::vector<bool> told_unsaved;

  void MouseCall(platform::MouseRegisters& regs) override;
  std::string PollKey() override;
  void TellUnsavedWork(bool unsaved) override { told_unsaved.push_back(unsaved); }
};

// A program over a headless host that runs `script`. Lower-layer tests use the parts directly.
class TestProgram {
 public:
  explicit TestProgram(std::string_view script = "", std::string command_line = "");
  // The same over the given file system (one that injects faults, say).
  TestProgram(std::unique_ptr<platform::FileSystem> files, std::string_view script,
              std::string command_line = "");

  WatchedHost host;
  shell::Program program;
  device::Machine& m;
  toolkit::Toolkit& tk;
  editor::Editor& ed;

  // The graphics mode only (device layer).
  void EnterGraphics();
  // The graphics mode, the shipped font, and the mouse started, shown and limited to 640 x 200.
  void EnterGraphicsWithFontAndMouse();
  // Everything start-up draws before the welcome box: font, palette, pictures, menu bar, mouse.
  void StartScreen();

  void Script(std::string_view more) { host.Append(more); }
  uint8_t Pixel(int x, int y) const { return m.video.pixels[y * 320 + x]; }
  std::vector<uint8_t> Screen() const {
    return std::vector<uint8_t>(m.video.pixels.begin(), m.video.pixels.end());
  }
};

// The result of a whole run of the program.
struct ProgramRun {
  int status = -1;
  std::unique_ptr<TestProgram> test;  // the program as the run left it
};

// Runs help, start-up and the main loop on `script` until the script is used up or the program
// ends; returns the exit status and the program's state.
ProgramRun RunProgram(std::string command_line, std::string_view script);

// Runs build/tesselo as a child process with the headless host on `script` (written to a file
// in the current directory); returns its exit status, standard output and standard error.
struct ProcessResult {
  int status = -1;
  std::string out;
  std::string err;
};
ProcessResult RunTesseloProcess(const std::vector<std::string>& args, std::string_view script,
                                bool headless = true);

}  // namespace tesselo::testing
