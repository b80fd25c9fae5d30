#include <string>
#include <string_view>

#include "device/blocks.h"
#include "device/screen.h"
#include "device/text.h"
#include "toolkit/boxes.h"
#include "toolkit/font.h"
#include "toolkit/mouse.h"

namespace tesselo::toolkit {

namespace {

// The widest text that stays inside the box, and what a longer one is cut to.
constexpr size_t kNoticeWidth = 26;

// Saves the area under the box and draws it raised, with two centred lines.
void OpenNoticeBox(Toolkit& tk, std::string_view first, std::string_view second) {
  device::Machine& m = tk.machine;
  HideMouse(tk);
  device::GetBlock(m, 79, 77, 241, 103, tk.SaveUnderBuffer);
  // The left edge's last pixel is the bottom edge's first, which is drawn after it.
  DrawRaisedBox(tk, 79, 77, 241, 103);
  DrawText(tk, first, 31, -1, 82, 1, -1);
  DrawText(tk, second, 31, -1, 90, 1, -1);
  ShowMouse(tk);
  Pause(tk, 500);
}

void CloseNoticeBox(Toolkit& tk) {
  HideMouse(tk);
  device::PutBlock(tk.machine, 79, 77, tk.SaveUnderBuffer, device::PutAction::kCopy);
  ShowMouse(tk);
}

std::string FitNotice(std::string_view text) {
  if (text.size() <= kNoticeWidth) return std::string(text);
  return std::string(text.substr(0, kNoticeWidth - 1)) + "~";
}

}  // namespace

void NotProgrammedNotice(Toolkit& tk) {
  OpenNoticeBox(tk, "Sorry, this feature is not", "currently programmed. :(");
  if (WaitForLeftPressOrKey(tk)) tk.LeftPressUsedUp = true;
  CloseNoticeBox(tk);
}

void ShowErrorBox(Toolkit& tk, std::string_view message, std::string_view name) {
  // The failure may come while the caller has the pointer hidden (a tile loaded at start-up, a
  // mask being saved); the user still needs it to answer the box.
  const int hidden = tk.PointerHideDepth;
  for (int i = 0; i < hidden; ++i) ShowMouse(tk);
  OpenNoticeBox(tk, FitNotice(message), FitNotice(name));
  // The press that led here must not close the box unseen.
  bool key_typed = false;
  while (!key_typed && ReadMouse(tk).left != 0) {
    key_typed = !device::PollKey(tk.machine).empty();
  }
  if (!key_typed && WaitForLeftPressOrKey(tk)) tk.LeftPressUsedUp = true;
  CloseNoticeBox(tk);
  for (int i = 0; i < hidden; ++i) HideMouse(tk);
}

}  // namespace tesselo::toolkit
