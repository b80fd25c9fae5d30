/*
 * Opens a pull-down menu, follows the mouse until an item is chosen or the bar is pressed, and
 * normally puts the screen back. The menu number selects both the geometry in kLayouts and the
 * item texts in MenuState. RunMenuLoop draws through DrawMenu, then moves one highlight after the
 * pointer by flags in MenuState. The pixels under the menu wait in the toolkit's SaveUnderBuffer,
 * which the prompt and notice boxes also use, so nothing else may save there while a menu still
 * has to be restored.
 */
#include "toolkit/menu.h"

#include <string>
#include <vector>

#include "device/blocks.h"
#include "device/screen.h"
#include "toolkit/font.h"
#include "toolkit/mouse.h"

namespace tesselo::toolkit {

namespace {

struct Line {
  int16_t x1, y1, x2, y2;
};

// Everything drawn must lie inside saved, and restore_x and restore_y must repeat its top left
// corner, or closing the menu leaves marks on the screen.
struct MenuLayout {
  Line saved;          // the area kept in SaveUnderBuffer
  Line interior;       // filled in 54
  Line top, left;      // 60
  Line bottom, right;  // 57
  int separators;      // lines in 56
  Line separator[2];
  int16_t text_x;
  int16_t bar_x;
  float band_from, band_to;  // HalfX range that chooses and lights items
  int16_t restore_x, restore_y;
};

// The order follows the menu numbers, since LayoutOf looks up menu - 1.
const MenuLayout kLayouts[] = {
    // File
    {{0, 11, 80, 94},
     {1, 12, 79, 93},
     {0, 11, 80, 11},
     {0, 11, 0, 94},
     {0, 94, 80, 94},
     {80, 11, 80, 94},
     2,
     {{1, 57, 79, 57}, {1, 84, 79, 84}},
     4,
     1,
     0.0f,
     80.0f,
     0,
     11},
    // Edit
    {{37, 10, 117, 49},
     {38, 12, 116, 48},
     {37, 11, 117, 11},
     {37, 11, 37, 48},
     {37, 49, 117, 49},
     {117, 11, 117, 48},
     0,
     {},
     41,
     38,
     37.0f,
     117.0f,
     37,
     10},
    // Program: the band lies five columns left of the frame.
    {{73, 10, 153, 43},
     {74, 12, 152, 39},
     {73, 11, 153, 11},
     {73, 11, 73, 39},
     {73, 40, 153, 40},
     {153, 11, 153, 39},
     0,
     {},
     76,
     74,
     68.0f,
     148.0f,
     73,
     10},
};

constexpr int16_t kBarBottom = 10;
// Added to bar_x this spans the interior exactly, for example 1 to 79 in the File menu.
constexpr int16_t kBarLength = 78;

const MenuLayout* LayoutOf(int menu) {
  if (menu < kFileMenu || menu > kProgramMenu) return nullptr;
  return &kLayouts[menu - 1];
}

const std::vector<std::string>& ItemsOf(const Toolkit& tk, int menu) {
  switch (menu) {
    case kFileMenu:
      return tk.menu.FileItems;
    case kEditMenu:
      return tk.menu.EditItems;
    default:
      return tk.menu.ProgramItems;
  }
}

int16_t ItemTextY(int item) {
  return static_cast<int16_t>(9 * item + 4);
}

// The item whose row holds y, or 0.
int ItemAt(int16_t y, int item_count) {
  // The nine-pixel rows touch without a gap: item 1 takes 12 to 20, item 2 takes 21 to 29.
  for (int k = 1; k <= item_count; ++k) {
    if (y >= 9 * k + 3 && y <= 9 * k + 11) return k;
  }
  return 0;
}

void DrawItem(Toolkit& tk, int menu, int item, bool highlighted) {
  const MenuLayout& layout = *LayoutOf(menu);
  const std::vector<std::string>& items = ItemsOf(tk, menu);
  const int16_t y = ItemTextY(item);
  device::FillBox(tk.machine, layout.bar_x, y, layout.bar_x + kBarLength, y + 7,
                  highlighted ? 57 : 54);
  const std::string_view text =
      item >= 1 && item <= static_cast<int>(items.size()) ? std::string_view(items[item - 1]) : "";
  if (highlighted) {
    DrawText(tk, text, 31, layout.text_x, y, 1, -1);
  } else {
    DrawText(tk, text, 23, layout.text_x, y, 1, 1);
  }
}

void RestoreUnderMenu(Toolkit& tk, const MenuLayout& layout) {
  HideMouse(tk);
  device::PutBlock(tk.machine, layout.restore_x, layout.restore_y, tk.SaveUnderBuffer,
                   device::PutAction::kCopy);
  ShowMouse(tk);
}

}  // namespace

void DrawMenu(Toolkit& tk, int menu) {
  const MenuLayout* layout = LayoutOf(menu);
  if (layout == nullptr) return;
  device::Machine& m = tk.machine;
  const Line& s = layout->saved;
  device::GetBlock(m, s.x1, s.y1, s.x2, s.y2, tk.SaveUnderBuffer);
  const Line& i = layout->interior;
  device::FillBox(m, i.x1, i.y1, i.x2, i.y2, 54);
  for (const Line* edge : {&layout->top, &layout->left}) {
    device::DrawLine(m, edge->x1, edge->y1, edge->x2, edge->y2, 60);
  }
  for (const Line* edge : {&layout->bottom, &layout->right}) {
    device::DrawLine(m, edge->x1, edge->y1, edge->x2, edge->y2, 57);
  }
  for (int k = 0; k < layout->separators; ++k) {
    const Line& sep = layout->separator[k];
    device::DrawLine(m, sep.x1, sep.y1, sep.x2, sep.y2, 56);
  }
  const std::vector<std::string>& items = ItemsOf(tk, menu);
  for (size_t k = 1; k <= items.size(); ++k) {
    DrawText(tk, items[k - 1], 23, layout->text_x, ItemTextY(static_cast<int>(k)), 1, 1);
  }
}

int RunMenuLoop(Toolkit& tk, int menu, const std::function<ItemPress(int item)>& press) {
  MenuState& state = tk.menu;
  // Unequal start values let the test at the loop's end clear a highlight flag left set by an
  // earlier menu, while the pointer is on no item.
  state.MenuHoverItem = 0;
  state.MenuLitItem = 1;
  const MenuLayout* layout = LayoutOf(menu);
  if (state.MenuReopenBlock || layout == nullptr) return 0;

  HideMouse(tk);
  DrawMenu(tk, menu);
  ShowMouse(tk);
  // The press that opened the menu may still be down on the bar; until it is released it must not
  // count as the one that closes it.
  state.MenuPressHeld = true;

  const int item_count = static_cast<int>(ItemsOf(tk, menu).size());
  int hovered = 0;
  bool hover = false;
  for (;;) {
    const MouseState mouse = ReadMouse(tk);
    // The mouse runs from 0 to 640 across a 320-pixel screen, so x 160 is column 80.
    const float half_x = mouse.x / 2.0f;
    const bool in_band = half_x >= layout->band_from && half_x <= layout->band_to;

    if (mouse.left != 0 && in_band) {
      if (mouse.y >= 0 && mouse.y <= kBarBottom && !state.MenuPressHeld) {
        state.MenuReopenBlock = true;
        RestoreUnderMenu(tk, *layout);
        return 0;
      }
      // Item rows ignore MenuPressHeld, so a press dragged down from the bar can choose an item.
      // After kIgnore, press is asked again on every pass while the button stays down there.
      if (const int item = ItemAt(mouse.y, item_count); item != 0) {
        const ItemPress how = press ? press(item) : ItemPress::kChoose;
        if (how != ItemPress::kIgnore) tk.LeftPressUsedUp = true;
        if (how == ItemPress::kChoose) {
          RestoreUnderMenu(tk, *layout);
          return item;
        }
        if (how == ItemPress::kChooseWithoutRestore) return item;
      }
    } else if (mouse.left == 0) {
      state.MenuPressHeld = false;
    }

    if (in_band) {
      if (const int item = ItemAt(mouse.y, item_count); item != 0) {
        hovered = item;
        hover = true;
      }
    }
    if (hover) {
      state.MenuHoverItem = static_cast<int16_t>(hovered);
      if (!state.MenuHighlightShown) {
        HideMouse(tk);
        DrawItem(tk, menu, hovered, true);
        ShowMouse(tk);
        state.MenuHighlightShown = true;
        state.MenuLitItem = static_cast<int16_t>(hovered);
        hover = false;
      }
    }
    // Moving from item 1 to item 2 takes two passes: this one redraws item 1 plain, and the next
    // finds no highlight and lights item 2. hover stays true in between, so the change is not
    // lost.
    if (state.MenuLitItem != state.MenuHoverItem && state.MenuHighlightShown) {
      state.MenuHighlightShown = false;
      HideMouse(tk);
      DrawItem(tk, menu, state.MenuLitItem, false);
      ShowMouse(tk);
    }
  }
}

}  // namespace tesselo::toolkit
