// The machine the program runs on: screen, text cursor, numbered files, command line, all over
// one host. Every device operation takes the Machine it works on, so each test gets a fresh one.
// The host is the device layer's own: the layers above reach it only through device operations.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"

namespace tesselo::device {

struct Point {
  int16_t x = 0;
  int16_t y = 0;
};

// A numbered sequential file (1..255).
struct NumberedFile {
  enum class Mode { kClosed, kInput, kAppend };
  Mode mode = Mode::kClosed;
  std::string name;  // as given by the program
  std::unique_ptr<platform::FileHandle> input;
  std::vector<uint8_t> input_buffer;  // what has been read and not yet consumed
  size_t input_pos = 0;
  bool input_eof = false;
  std::string item_text;  // an item read across the end of the buffer
  // Appending: where writing starts in the old file, and what was written; the file is
  // rewritten as a whole when it is closed, so a failure never leaves half the text in it.
  uint64_t write_start = 0;
  std::vector<uint8_t> written;
};

class Machine {
 public:
  Machine(platform::Host& host, std::string command_line);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  platform::VideoMemory video;

  // Screen state.
  bool graphics_mode = false;
  int16_t ForegroundColour = 15;
  Point LastPoint{160, 100};

  // Text cursor (1-based): the console's before the graphics mode, 40 x 25 cells after it.
  int16_t text_row = 1;
  int16_t text_column = 1;
  int16_t text_colour = 7;

  // What was typed after the program's name, as the shell received it.
  std::string command_line;

  std::array<NumberedFile, 256> files;  // index 0 unused

  // Marks the screen as changed, so the host presents it at the next wait.
  void Touch() { ++video.version; }

 private:
  friend struct HostAccess;
  platform::Host& host_;
};

}  // namespace tesselo::device
