// The 320 x 200, 256-colour screen and its drawing operations. Colours: only the low 8 bits
// count, except that -1 given to DrawLine, DrawBox or FillBox means the ForegroundColour.
// Everything is clipped to the screen; drawing before EnterGraphicsMode raises error 5.
#pragma once

#include <cstdint>

#include "device/box_fill.h"
#include "device/machine.h"
#include "platform/dac_level.h"

namespace tesselo::device {

void EnterGraphicsMode(Machine& m);
// Before the graphics mode: clears the text console (the host leaves the terminal alone).
// In graphics mode: every pixel 0, LastPoint (160, 100).
void ClearScreen(Machine& m);

void DrawLine(Machine& m, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
void DrawBox(Machine& m, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
// FillBox, FillBoxStep (the second corner given as an offset from the first: (x1 + dx,
// y1 + dy)) and GetPixel with integer coordinates (-1 off the screen) are in box_fill.h.

void SetPixel(Machine& m, int16_t x, int16_t y, int16_t colour);
// Real coordinates are rounded to the nearest integer, halves to the even one.
void SetPixel(Machine& m, float x, float y, int16_t colour);
// The palette index of the pixel, or -1 off the screen.
int16_t GetPixel(Machine& m, float x, float y);

// One palette entry; the DAC keeps the low six bits of each level.
void SetDacEntry(Machine& m, int index, int red, int green, int blue);

// A DAC level as the 8-bit level of a picture shown outside the program.
using platform::DacLevelTo8Bit;

// The standard default palette of the mode (768 bytes, 6-bit levels).
const std::array<uint8_t, 768>& DefaultPalette();

// Rounds to the nearest integer, a value exactly halfway going to the even neighbour.
int32_t RoundHalfEven(double value);

}  // namespace tesselo::device
