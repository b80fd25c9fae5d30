// The program's own 6 x 8 bitmap font, magnified and shaded row by row.
#pragma once

#include <cstdint>
#include <string_view>

#include "device/file_source.h"
#include "toolkit/toolkit.h"

namespace tesselo::toolkit {

// Reads the 6048 numbers of "fontdata.dat" into the font table (file number 1), from where
// `source` says.
void LoadFont(Toolkit& tk, device::FileSource source = device::FileSource::kAny);

// What DrawText leaves in its caller's variables.
struct TextResult {
  int16_t colour;  // the first colour + 8 x step, or unchanged for an empty text
  int16_t x;       // the computed left edge when -1 was passed, else unchanged
  int16_t y;       // INT(y / size): the cell row
};

// Draws glyph row r in colour + r x step; x -1 centres on the screen. Only ink is drawn.
TextResult DrawText(Toolkit& tk, std::string_view text, int16_t colour, int16_t x, int16_t y,
                    int16_t size, int16_t step);
// The same with every row in one colour.
TextResult DrawPlainText(Toolkit& tk, std::string_view text, int16_t colour, int16_t x, int16_t y,
                         int16_t size);

}  // namespace tesselo::toolkit
