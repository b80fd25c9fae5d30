/*
 * Polls the keyboard and edits one line of text in place, redrawing it after each key that does
 * not end the entry.
 */
#include <string>
#include <string_view>

#include "device/screen.h"
#include "device/text.h"
#include "toolkit/boxes.h"
#include "toolkit/font.h"
#include "toolkit/mouse.h"

namespace tesselo::toolkit {

namespace {

constexpr int16_t kFieldColour = 54;
constexpr int16_t kTextColour = 15;

}  // namespace

std::string EnterText(Toolkit& tk, int16_t x, int16_t y, int16_t max_length) {
  device::Machine& m = tk.machine;
  std::string text;
  int16_t count = 0;
  for (;;) {
    const std::string key = device::PollKey(m);
    if (key.empty()) continue;
    if (key == "\x1b") return "";
    if (key == "\r") return std::string(device::TrimBlanks(text));
    if (key == "\b") {
      if (count > 0) {
        --count;
        text.resize(count);
      }
      // The count is already lowered, so this is the erased character's cell: with x 132 and two
      // characters left it starts at 144. DrawPlainText paints only ink, so without the fill the
      // old glyph would stay.
      const int16_t left = x + 6 * count;
      HideMouse(tk);
      device::FillBox(m, left, y, left + 5, y + 8, kFieldColour);
      ShowMouse(tk);
    } else {
      const unsigned char code = static_cast<unsigned char>(key[0]);
      // Blanks (32) are refused, and a full field ignores further characters.
      if (code > 32 && code < 133 && count < max_length) {
        text += key;
        ++count;
      }
    }
    HideMouse(tk);
    DrawPlainText(tk, text, kTextColour, x, y, 1);
    ShowMouse(tk);
  }
}

}  // namespace tesselo::toolkit
