// The pull-down menus' shared machinery: drawing a menu and running its loop.
#pragma once

#include <cstdint>
#include <functional>

#include "toolkit/toolkit.h"

namespace tesselo::toolkit {

// Menu numbers.
inline constexpr int kFileMenu = 1;
inline constexpr int kEditMenu = 2;
inline constexpr int kProgramMenu = 3;

// Saves the area under menu m and draws it with all its items plain; any other m draws nothing.
// Does not hide the pointer.
void DrawMenu(Toolkit& tk, int menu);

// How a press on an item's row is taken.
enum class ItemPress {
  kChoose,                // restore the screen, then return the item
  kChooseWithoutRestore,  // return the item with the menu still on the screen
  kIgnore,                // the menu stays open
};

// Runs the menu loop of menu m once: the item chosen (1..n), or 0 when the menu closed on the bar
// (or could not open while MenuReopenBlock is set). `press` decides per item; all are chosen
// when it is empty.
int RunMenuLoop(Toolkit& tk, int menu, const std::function<ItemPress(int item)>& press = {});

}  // namespace tesselo::toolkit
