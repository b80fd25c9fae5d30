#include "device/text.h"

#include <algorithm>
#include <cstring>

#include "device/bios_font.h"
#include "device/blocks.h"
#include "device/fatal_error.h"
#include "device/graphics_mode.h"
#include "device/host_access.h"
#include "device/seqfile.h"
#include "platform/key_text.h"
#include "platform/text_forms.h"

namespace tesselo::device {
namespace {

using platform::kScreenWidth;

constexpr int kCell = 8;
constexpr int16_t kGraphicsRows = 25;
constexpr int16_t kGraphicsColumns = 40;
constexpr int16_t kConsoleRows = 25;
constexpr int16_t kConsoleColumns = 80;

void ScrollUpOneRow(Machine& m) {
  auto& pixels = m.video.pixels;
  constexpr size_t kRowBytes = static_cast<size_t>(kCell) * kScreenWidth;
  std::memmove(pixels.data(), pixels.data() + kRowBytes, pixels.size() - kRowBytes);
  std::fill(pixels.end() - kRowBytes, pixels.end(), 0);
}

void NextRow(Machine& m) {
  m.text_column = 1;
  if (m.text_row < kGraphicsRows) {
    ++m.text_row;
  } else {
    ScrollUpOneRow(m);
  }
}

// The video BIOS writes the whole cell: ink in the colour, the rest 0.
void DrawGlyph(Machine& m, unsigned char code) {
  const auto glyph = BiosGlyph(code);
  const uint8_t ink = static_cast<uint8_t>(m.ForegroundColour & 0xFF);
  const int left = kCell * (m.text_column - 1);
  const int top = kCell * (m.text_row - 1);
  for (int row = 0; row < kCell; ++row) {
    uint8_t* line = m.video.pixels.data() + (top + row) * kScreenWidth + left;
    for (int col = 0; col < kCell; ++col) line[col] = (glyph[row] & (0x80 >> col)) ? ink : 0;
  }
}

void PrintOnScreen(Machine& m, std::string_view text, bool line_end) {
  for (const char c : text) {
    // The cursor may stand just past the last column; the next character wraps first, so a
    // full row followed by a line end leaves no empty row.
    if (m.text_column > kGraphicsColumns) NextRow(m);
    DrawGlyph(m, static_cast<unsigned char>(c));
    ++m.text_column;
  }
  if (line_end) NextRow(m);
  m.Touch();
}

}  // namespace

void SetTextColour(Machine& m, int16_t colour) {
  if (colour < 0 || colour > 31) RaiseFatalError(kIllegalFunctionCall);
  m.text_colour = colour;
  // 16..31 are the blinking forms of 0..15.
  if (!m.graphics_mode) HostOf(m).console().SetColour(colour & 15);
}

void LocateText(Machine& m, int16_t row, int16_t column) {
  const int16_t rows = m.graphics_mode ? kGraphicsRows : kConsoleRows;
  const int16_t columns = m.graphics_mode ? kGraphicsColumns : kConsoleColumns;
  if (row < 1 || row > rows || column < 1 || column > columns) {
    RaiseFatalError(kIllegalFunctionCall);
  }
  m.text_row = row;
  m.text_column = column;
}

void PrintText(Machine& m, std::string_view text, bool line_end) {
  if (m.graphics_mode) {
    PrintOnScreen(m, text, line_end);
    return;
  }
  platform::Console& console = HostOf(m).console();
  console.Write(text);
  if (line_end) console.EndLine();
}

void TellUnsavedWork(Machine& m, bool unsaved) {
  HostOf(m).TellUnsavedWork(unsaved);
}

std::string PollKey(Machine& m) {
  return HostOf(m).PollKey();
}

std::string CommandTail(Machine& m) {
  // The shell hands the arguments over in UTF-8; the program's text is code page 437. What the
  // code page lacks becomes "?", which no file name may hold.
  std::string tail = platform::Utf8ToCp437Text(m.command_line, '?');
  const size_t cr = tail.find('\r');
  if (cr != std::string::npos) tail.erase(cr);
  const size_t first = tail.find_first_not_of(" \t");
  tail.erase(0, first == std::string::npos ? tail.size() : first);
  for (char& c : tail) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return tail;
}

void WaitMilliseconds(Machine& m, double milliseconds) {
  if (milliseconds > 0) HostOf(m).Wait(milliseconds);
}

void EndProgram(Machine& m, int status) {
  CloseAllFiles(m);
  // Text that never reached standard output (a full disk, a closed pipe) is a failed run.
  if (const std::string why = HostOf(m).console().FinishOutput(); !why.empty()) {
    HostOf(m).console().WriteErrorLine("tesselo: cannot write to standard output: " + why);
    throw ProgramExit{1};
  }
  throw ProgramExit{status};
}

void PrintErrorLine(Machine& m, std::string_view line) {
  PrintText(m, line, true);
  HostOf(m).console().WriteErrorLine(line);
}

void ReportFatalError(Machine& m, const FatalError& error) {
  const std::string line = FatalErrorLine(error);
  PrintText(m, "", true);
  PrintText(m, line, true);
  // Standard error also says which file, so that a broken install tells what is missing; the
  // screen shows the line as the old program did.
  const std::string named =
      error.file().empty() ? line : platform::Utf8ToCp437(error.file()) + ": " + line;
  HostOf(m).console().WriteErrorLine(error.file().empty() ? line : "tesselo: " + named);
  // Where no console shows standard error, the title does: the picture stays as it was.
  HostOf(m).ShowInTitle(platform::Cp437ToUtf8(named), true);
  if (m.graphics_mode) {
    PrintText(m, "", true);
    PrintText(m, "Hit any key to return to system", false);
    if (HostOf(m).WaitForAnyKey()) PrintText(m, "", true);
  }
  CloseAllFiles(m, /*commit=*/false);
}

void ShowNotice(Machine& m, std::string_view cp437_text) {
  HostOf(m).console().WriteErrorLine("tesselo: " + std::string(cp437_text));
  HostOf(m).ShowInTitle(platform::Cp437ToUtf8(cp437_text), false);
}

}  // namespace tesselo::device
