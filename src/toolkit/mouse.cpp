#include "toolkit/mouse.h"

#include <string>
#include <string_view>

#include "device/seqfile.h"
#include "device/text.h"
#include "platform/host.h"

namespace tesselo::toolkit {

const char* const kMouseRoutineTable[4] = {
    "55,89,E5,8B,5E,0C,8B,07,50,8B,5E,0A,8B,07,50,8B",
    "5E,08,8B,0F,8B,5E,06,8B,17,5B,58,1E,07,CD,33,53",
    "8B,5E,0C,89,07,58,8B,5E,0A,89,07,8B,5E,08,89,0F",
    "8B,5E,06,89,17,5D,CA,08,00",
};

namespace {

constexpr size_t kMouseRoutineLength = 57;

enum MouseFunction : int16_t {
  kReset = 0,
  kShow = 1,
  kHide = 2,
  kRead = 3,
  kXRange = 7,
  kYRange = 8
};

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The value of "&H" followed by `digits`.
int HexValue(std::string_view digits) {
  int value = 0;
  for (char c : digits) {
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      break;
    }
    value = value * 16 + digit;
  }
  return value;
}

void BuildMouseRoutine(std::string& routine) {
  routine.assign(kMouseRoutineLength, ' ');
  size_t n = 0;
  for (const char* line : kMouseRoutineTable) {
    std::string_view rest(line);
    while (n < kMouseRoutineLength && !rest.empty()) {
      size_t comma = rest.find(',');
      std::string_view number = TrimBlanks(rest.substr(0, comma));
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      routine[n++] = static_cast<char>(static_cast<unsigned char>(HexValue(number)));
    }
  }
}

}  // namespace

void MouseCall(Toolkit& tk, int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx) {
  platform::MouseRegisters regs{ax, bx, cx, dx};
  tk.machine.host.MouseCall(regs);
  ax = regs.ax;
  bx = regs.bx;
  cx = regs.cx;
  dx = regs.dx;
}

int16_t ResetMouse(Toolkit& tk) {
  int16_t ax = kReset, bx = 0, cx = 0, dx = 0;
  MouseCall(tk, ax, bx, cx, dx);
  tk.PointerHideDepth = 1;
  return ax;
}

void ShowMouse(Toolkit& tk) {
  int16_t ax = kShow, bx = 0, cx = 0, dx = 0;
  MouseCall(tk, ax, bx, cx, dx);
  if (tk.PointerHideDepth > 0) --tk.PointerHideDepth;
}

void HideMouse(Toolkit& tk) {
  int16_t ax = kHide, bx = 0, cx = 0, dx = 0;
  MouseCall(tk, ax, bx, cx, dx);
  ++tk.PointerHideDepth;
}

MouseState ReadMouse(Toolkit& tk) {
  int16_t ax = kRead, bx = 0, cx = 0, dx = 0;
  MouseCall(tk, ax, bx, cx, dx);
  MouseState state;
  state.left = (bx & 1) != 0 ? -1 : 0;
  state.right = (bx & 2) != 0 ? -1 : 0;
  state.x = cx;
  state.y = dx;
  return state;
}

void SetMouseRange(Toolkit& tk, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  int16_t ax = kXRange, bx = 0, cx = x1, dx = x2;
  MouseCall(tk, ax, bx, cx, dx);
  ax = kYRange;
  bx = 0;
  cx = y1;
  dx = y2;
  MouseCall(tk, ax, bx, cx, dx);
}

void InitMouse(Toolkit& tk) {
  BuildMouseRoutine(tk.MouseRoutine);
  if (ResetMouse(tk) != -1) {
    constexpr std::string_view kMessage = "Mouse not found";
    device::PrintText(tk.machine, kMessage, true);
    tk.machine.host.console().WriteErrorLine(kMessage);
    device::CloseAllFiles(tk.machine);
    // The program could not start: a failure status, not a normal end.
    throw platform::ProgramExit{1};
  }
}

}  // namespace tesselo::toolkit
