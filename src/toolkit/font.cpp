/*
 * Fills the font table from the font file and paints text from it as small filled boxes, one for
 * each inked cell. LoadFont must run before text can show, because the table starts as zeros and a
 * zero cell draws nothing. Both public drawing functions go through DrawShaded, which checks its
 * coordinates and colours against 16 bits as it goes.
 */
#include "toolkit/font.h"

#include <cmath>
#include <cstdint>

#include "device/fatal_error.h"
#include "device/screen.h"
#include "device/seqfile.h"

namespace tesselo::toolkit {

namespace {

constexpr int kFontFile = 1;
constexpr int kFirstCode = 1;
constexpr int kLastCode = 126;
constexpr int kGlyphRows = 8;
constexpr int kGlyphColumns = 6;
constexpr int kLastTableCode = 128;

// Integer arithmetic of the program is 16-bit; leaving the range is an overflow.
int16_t Int16(int32_t value) {
  if (value < INT16_MIN || value > INT16_MAX) device::RaiseFatalError(device::kOverflow);
  return static_cast<int16_t>(value);
}

TextResult DrawShaded(Toolkit& tk, std::string_view text, int16_t colour, int16_t x, int16_t y,
                      int16_t size, int16_t step) {
  // The division below runs in doubles, where a size of 0 would raise no error by itself.
  if (size == 0) device::RaiseFatalError(device::kDivisionByZero);
  TextResult result{colour, x, 0};
  const int16_t cell_row =
      Int16(static_cast<int32_t>(std::floor(static_cast<double>(y) / static_cast<double>(size))));
  result.y = cell_row;
  // Half the text's width is length x size x 3, so 26 characters at size 1 start at 160 - 78 = 82.
  if (x == -1) x = Int16(160 - Int16(Int16(static_cast<int32_t>(text.size()) * size) * 3));
  result.x = x;

  const int16_t first_colour = colour;
  int16_t offset = 0;
  int16_t ink = 0;
  for (char ch : text) {
    colour = first_colour;
    const int code = static_cast<unsigned char>(ch);
    for (int r = 1; r <= kGlyphRows; ++r) {
      // Stepped before the row is drawn: colour 31 with step -1 gives 30 in row 1 and 23 in row 8.
      colour = Int16(colour + step);
      // Tops fall on multiples of size: y 17 at size 2 gives cell row 8, and row 1 starts at 18.
      const int16_t top = Int16(Int16(cell_row + r) * size);
      for (int c = 1; c <= kGlyphColumns; ++c) {
        // Codes beyond the table draw as blank cells.
        const int16_t cell = code <= kLastTableCode ? tk.Font[code][r][c] : 0;
        // A cell that is neither 0 nor 1 keeps the ink of the cell before it.
        if (cell == 0) {
          ink = 0;
        } else if (cell == 1) {
          ink = colour;
        }
        if (ink != 0) {
          const int16_t left = Int16(x + offset + (c - 1) * size);
          const int16_t right = Int16(x + offset + c * size - 1);
          device::FillBox(tk.machine, left, top, right, Int16(top + size - 1), ink);
        }
      }
    }
    offset = Int16(offset + 6 * size);
  }
  if (!text.empty()) result.colour = colour;
  return result;
}

}  // namespace

void LoadFont(Toolkit& tk, device::FileSource source) {
  device::Machine& m = tk.machine;
  device::OpenInput(m, "fontdata.dat", kFontFile, source);
  for (int code = kFirstCode; code <= kLastCode; ++code) {
    for (int r = 1; r <= kGlyphRows; ++r) {
      for (int c = 1; c <= kGlyphColumns; ++c)
        tk.Font[code][r][c] = device::ReadNumberItem(m, kFontFile);
    }
  }
  device::CloseAllFiles(m);
}

TextResult DrawText(Toolkit& tk, std::string_view text, int16_t colour, int16_t x, int16_t y,
                    int16_t size, int16_t step) {
  return DrawShaded(tk, text, colour, x, y, size, step);
}

TextResult DrawPlainText(Toolkit& tk, std::string_view text, int16_t colour, int16_t x, int16_t y,
                         int16_t size) {
  TextResult result = DrawShaded(tk, text, colour, x, y, size, 0);
  result.colour = colour;
  return result;
}

}  // namespace tesselo::toolkit
