/*
 * Draws framed boxes from lines and fills, and runs the prompt box from opening to closing.
 * DrawPromptBox saves the pixels under it in SaveUnderBuffer and RemovePromptBox puts them back,
 * so no other save may come between them. DrawRaisedBox and DrawPanel save nothing and leave the
 * pointer to their callers.
 */
#include "device/blocks.h"
#include "device/screen.h"
#include "toolkit/boxes.h"
#include "toolkit/font.h"
#include "toolkit/mouse.h"

namespace tesselo::toolkit {

namespace {

constexpr int16_t kLight = 60;
constexpr int16_t kDark = 51;
constexpr int16_t kFace = 54;

}  // namespace

void DrawRaisedBox(Toolkit& tk, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  device::Machine& m = tk.machine;
  device::DrawLine(m, x1, y1, x2, y1, 60);
  device::DrawLine(m, x1, y1, x1, y2, 60);
  // Drawn after the light edges, the dark ones take the shared corners (x1, y2) and (x2, y1).
  device::DrawLine(m, x1, y2, x2, y2, 51);
  device::DrawLine(m, x2, y1, x2, y2, 51);
  device::FillBox(m, x1 + 1, y1 + 1, x2 - 1, y2 - 1, 54);
}

void DrawPanel(Toolkit& tk, int16_t x, int16_t y, int16_t width, int16_t height) {
  device::Machine& m = tk.machine;
  constexpr int16_t kRings[] = {19, 21, 22, 21};
  for (int16_t k = 0; k < 4; ++k) {
    // Each ring lies one pixel further in: x 10 and width 50 give 10 to 60, then 11 to 59, ending
    // at 13 to 57.
    device::DrawBox(m, x + k, y + k, x + width - k, y + height - k, kRings[k]);
  }
  device::FillBox(m, x + 4, y + 4, x + width - 4, y + height - 4, 0);
}

void DrawPromptBox(Toolkit& tk, std::string_view title) {
  device::Machine& m = tk.machine;
  HideMouse(tk);
  device::GetBlock(m, 120, 80, 190, 121, tk.SaveUnderBuffer);
  // Raised box.
  device::DrawLine(m, 120, 80, 190, 80, kLight);
  device::DrawLine(m, 120, 80, 120, 121, kLight);
  device::DrawLine(m, 120, 121, 190, 121, kDark);
  device::DrawLine(m, 190, 80, 190, 121, kDark);
  device::FillBox(m, 121, 81, 189, 120, kFace);
  // Sunken title strip.
  device::DrawLine(m, 121, 81, 189, 81, kDark);
  device::DrawLine(m, 121, 81, 121, 89, kDark);
  device::DrawLine(m, 121, 90, 189, 90, kLight);
  device::DrawLine(m, 189, 81, 189, 89, kLight);
  // Sunken entry well.
  device::DrawLine(m, 130, 95, 180, 95, kDark);
  device::DrawLine(m, 130, 95, 130, 106, kDark);
  device::DrawLine(m, 130, 106, 180, 106, kLight);
  device::DrawLine(m, 180, 95, 180, 106, kLight);
  device::FillBox(m, 131, 96, 179, 105, kFace);
  // -1 centres on screen column 160, not on the box, so ten characters span 130 to 189 and a
  // longer title would cross the right edge.
  DrawText(tk, title, 31, -1, 82, 1, -1);
  ShowMouse(tk);
}

void RemovePromptBox(Toolkit& tk) {
  HideMouse(tk);
  device::PutBlock(tk.machine, 120, 80, tk.SaveUnderBuffer, device::PutAction::kCopy);
  ShowMouse(tk);
}

std::string PromptForText(Toolkit& tk, std::string_view title, int16_t max_length) {
  DrawPromptBox(tk, title);
  // Characters take 6 pixels each from column 132, so eight end at 179, the well's last inner
  // column.
  std::string text = EnterText(tk, 132, 96, max_length);
  RemovePromptBox(tk);
  return text;
}

}  // namespace tesselo::toolkit
