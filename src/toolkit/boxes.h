// Framed panels, the prompt box, the text entry field, the welcome box, the timed pause, and the
// boxes that answer with a message until a left press or a key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/toolkit.h"

namespace tesselo::toolkit {

// A raised box: light (60) top and left edges, dark (51) bottom and right, face 54 inside.
// Does not hide the pointer.
void DrawRaisedBox(Toolkit& tk, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Four rings 19, 21, 22, 21 and a colour-0 interior, outer corners (x, y), (x + w, y + h).
void DrawPanel(Toolkit& tk, int16_t x, int16_t y, int16_t width, int16_t height);
// Saves (120, 80)-(190, 121) into SaveUnderBuffer and draws the box with its title.
void DrawPromptBox(Toolkit& tk, std::string_view title);
// Puts SaveUnderBuffer back at (120, 80) with the pointer hidden.
void RemovePromptBox(Toolkit& tk);
// DrawPromptBox, EnterText at (132, 96), RemovePromptBox: what the user typed, "" for nothing.
std::string PromptForText(Toolkit& tk, std::string_view title, int16_t max_length);

// Reads keys until Enter (the text, trimmed) or Esc (""), echoing them at (x, y).
std::string EnterText(Toolkit& tk, int16_t x, int16_t y, int16_t max_length);

void ShowWelcome(Toolkit& tk);
// The first call only calibrates; later calls wait about that many milliseconds.
void Pause(Toolkit& tk, float milliseconds);

// Waits until the left button is down (true) or a key was typed (false; the key is used up).
bool WaitForLeftPressOrKey(Toolkit& tk);

// "Sorry, this feature is not" / "currently programmed. :(" until a left press or a key.
void NotProgrammedNotice(Toolkit& tk);
// The same raised box with two lines of its own, for a failure the program survives: the
// error's message and the name it concerns.
void ShowErrorBox(Toolkit& tk, std::string_view message, std::string_view name);

}  // namespace tesselo::toolkit
