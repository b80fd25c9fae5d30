/*
 * Checks how font data is read and how text is drawn from it. The loader tests write a generated
 * font file into a scratch directory and compare the table in the toolkit state with the same
 * formula, while the drawing tests put simple glyphs straight into that table and read pixels
 * back. TextDrawing sets up graphics mode and a solid X, and the parameterised suites build on it.
 * Graphics mode is entered before text is drawn or the font is loaded.
 */
#include "toolkit/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "device/fatal_error.h"
#include "support/harness.h"
#include "toolkit_test_support.h"

namespace tesselo::toolkit {
namespace {

using toolkit_test::SetGlyph;
using toolkit_test::SetSolidGlyph;

// The value the generated font file holds at number n (0-based): not periodic in 6 or 8.
int16_t GeneratedCell(int n) {
  // The n / 7 term breaks the pattern: n * 5 alone repeats every 3 numbers, so all rows of 6 would
  // look alike and a swapped row or glyph would pass. Cell 7, for example, is (35 + 1) % 3 = 0 and
  // cell 8 is (40 + 1) % 3 = 2.
  return static_cast<int16_t>((n * 5 + n / 7) % 3);
}

// Mixes the separators so that one file tries them all: the first six numbers come out as "0,2 1,0
// 2,1" followed by a carriage return and line feed.
std::string GeneratedFontFile(int numbers) {
  std::string text;
  for (int n = 0; n < numbers; ++n) {
    text += std::to_string(GeneratedCell(n));
    // Items may be parted by commas, blanks or line ends.
    text += n % 6 == 5 ? "\r\n" : (n % 2 == 0 ? "," : " ");
  }
  return text;
}

TEST(LoadFont, FillsCodesOneTo126InFileOrder) {
  testing::ScratchDir dir;
  // 126 glyphs of 8 rows by 6 columns take 6048 numbers. The three sevens after them must be left
  // unread, and as no generated cell is 7 they would show up at once in the table.
  dir.Write("fontdata.dat", GeneratedFontFile(6048) + "7 7 7\r\n");
  testing::TestProgram t;
  t.EnterGraphics();
  LoadFont(t.tk);
  // The loops also visit index 0 of each dimension and codes 127 and 128, which the loader must
  // leave at zero.
  for (int code = 0; code <= 128; ++code) {
    for (int r = 0; r <= 8; ++r) {
      for (int c = 0; c <= 6; ++c) {
        const bool filled = code >= 1 && code <= 126 && r >= 1 && c >= 1;
        // Turns 1-based code, row and column into the number's place in the file: code 2, row 1,
        // column 1 is number 48, and code 126, row 8, column 6 is number 6047, the last one.
        const int16_t expected =
            filled ? GeneratedCell(6 * 8 * (code - 1) + 6 * (r - 1) + (c - 1)) : int16_t{0};
        ASSERT_EQ(t.tk.Font[code][r][c], expected)
            << "code " << code << " row " << r << " col " << c;
      }
    }
  }
  EXPECT_EQ(t.m.files[1].mode, device::NumberedFile::Mode::kClosed);
}

TEST(LoadFont, AShortFileIsFatal) {
  testing::ScratchDir dir;
  // One number short, so the read fails only at the very last cell of code 126.
  dir.Write("fontdata.dat", GeneratedFontFile(6047));
  testing::TestProgram t;
  t.EnterGraphics();
  try {
    LoadFont(t.tk);
    ADD_FAILURE() << "a short font file was accepted";
  } catch (const device::FatalError& error) {
    EXPECT_EQ(error.number(), device::kInputPastEndOfFile);
  }
}

// Text drawing on a black screen with glyphs made for the test.
class TextDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    t.EnterGraphics();
    SetSolidGlyph(t.tk, 'X');
  }

  // Starts inside out, so the first inked pixel sets all four sides; on a black screen right and
  // bottom stay -1 and count stays 0.
  struct Box {
    int left = 320, top = 200, right = -1, bottom = -1, count = 0;
  };
  // The smallest rectangle holding every non-black pixel.
  Box Inked() const {
    Box box;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (t.Pixel(x, y) == 0) continue;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
        ++box.count;
      }
    }
    return box;
  }

  testing::TestProgram t;
};

// An x of -1 asks for centring. The result holds the left edge actually used and the cell row, not
// the pixel row: y 46 at size 3 gives cell row 15, and glyph row 1 starts at 15 x 3 + 3 = 48.
struct PlaceRow {
  std::string text;
  int16_t x, y, size;
  int left, top, right, bottom;  // the inked rectangle
  int16_t result_x, result_y;
};

// Gives the length instead of the text, because some rows hold a zero byte or bytes above 127.
void PrintTo(const PlaceRow& row, std::ostream* os) {
  *os << row.text.size() << " characters at (" << row.x << ", " << row.y << ") size " << row.size;
}

class TextPlacement : public TextDrawing, public ::testing::WithParamInterface<PlaceRow> {};

TEST_P(TextPlacement, CoversItsCellsExactly) {
  const PlaceRow& row = GetParam();
  const TextResult result = DrawText(t.tk, row.text, 31, row.x, row.y, row.size, -1);
  const Box box = Inked();
  EXPECT_EQ(box.left, row.left);
  EXPECT_EQ(box.top, row.top);
  EXPECT_EQ(box.right, row.right);
  EXPECT_EQ(box.bottom, row.bottom);
  // An ink count equal to the rectangle's area proves there are no gaps: one X at size 1 must give
  // 6 x 8 = 48 pixels.
  EXPECT_EQ(box.count, (row.right - row.left + 1) * (row.bottom - row.top + 1));
  EXPECT_EQ(result.x, row.result_x);
  EXPECT_EQ(result.y, row.result_y);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TextPlacement,
    ::testing::Values(PlaceRow{"X", 10, 20, 1, 10, 21, 15, 28, 10, 20},
                      PlaceRow{"XXX", 0, 0, 1, 0, 1, 17, 8, 0, 0},
                      // Centred: 160 - 7 x 2 x 3.
                      PlaceRow{"XXXXXXX", -1, 60, 2, 118, 62, 201, 77, 118, 30},
                      PlaceRow{"XXXXXX", -1, 82, 1, 142, 83, 177, 90, 142, 82},
                      // The cell row is y / size rounded down, odd or not.
                      PlaceRow{"X", 4, 44, 2, 4, 46, 15, 61, 4, 22},
                      PlaceRow{"X", 4, 45, 2, 4, 46, 15, 61, 4, 22},
                      PlaceRow{"X", 4, 46, 3, 4, 48, 21, 71, 4, 15},
                      // Codes without glyph data take a cell and draw nothing.
                      PlaceRow{std::string("\0X", 2), 0, 0, 1, 6, 1, 11, 8, 0, 0},
                      PlaceRow{"\x7fX", 0, 0, 2, 12, 2, 23, 17, 0, 0},
                      PlaceRow{"\x80X", 0, 0, 1, 6, 1, 11, 8, 0, 0},
                      PlaceRow{"\xc8\xffX", 0, 0, 1, 12, 1, 17, 8, 0, 0}));

TEST_F(TextDrawing, NegativeYRoundsTheCellRowDown) {
  // -3 / 2 is cell row -2: glyph row 1 falls above the screen, row 2 is the first one seen.
  const TextResult result = DrawText(t.tk, "X", 31, 0, -3, 2, -1);
  // Plain integer division would give -1 and put glyph row 1, colour 30, at the top of the screen.
  // With -2, row 1 covers y -2 and -1, row 2 covers 0 and 1 in colour 29, and row 3 starts at 2 in
  // colour 28.
  EXPECT_EQ(result.y, -2);
  EXPECT_EQ(t.Pixel(0, 0), 29);
  EXPECT_EQ(t.Pixel(0, 2), 28);
}

TEST_F(TextDrawing, EmptyTextDrawsNothingButStillCentresAndRounds) {
  const TextResult centred = DrawText(t.tk, "", 31, -1, 45, 2, -1);
  // With no glyph row drawn the colour is never stepped, and a width of zero centres at 160.
  EXPECT_EQ(centred.colour, 31);
  EXPECT_EQ(centred.x, 160);
  EXPECT_EQ(centred.y, 22);
  const TextResult placed = DrawPlainText(t.tk, "", 15, 7, 9, 1);
  EXPECT_EQ(placed.x, 7);
  EXPECT_EQ(placed.y, 9);
  EXPECT_EQ(Inked().count, 0);
}

struct ShadeRow {
  int16_t colour;
  int16_t step;
  std::array<uint8_t, 8> rows;
  int16_t result_colour;
};

void PrintTo(const ShadeRow& row, std::ostream* os) {
  *os << "colour " << row.colour << " step " << row.step;
}

class TextShading : public TextDrawing, public ::testing::WithParamInterface<ShadeRow> {};

TEST_P(TextShading, EachGlyphRowHasItsColour) {
  const ShadeRow& row = GetParam();
  // The step is applied before each row, so colour 31 with step -1 draws row 1 in 30 and row 8 in
  // 23. Both characters must show the same shades, which means the colour starts afresh for each
  // one; the result is the last row's colour.
  const TextResult result = DrawText(t.tk, "XX", row.colour, 20, 30, 1, row.step);
  for (int r = 0; r < 8; ++r) {
    for (int x = 20; x < 32; ++x) {
      ASSERT_EQ(t.Pixel(x, 31 + r), row.rows[r]) << "glyph row " << r + 1 << " x " << x;
    }
  }
  EXPECT_EQ(result.colour, row.result_colour);
}

INSTANTIATE_TEST_SUITE_P(Steps, TextShading,
                         ::testing::Values(ShadeRow{31, -1, {30, 29, 28, 27, 26, 25, 24, 23}, 23},
                                           ShadeRow{23, 1, {24, 25, 26, 27, 28, 29, 30, 31}, 31},
                                           // An ink colour of 0 draws nothing.
                                           ShadeRow{8, -1, {7, 6, 5, 4, 3, 2, 1, 0}, 0}));

TEST_F(TextDrawing, PlainTextUsesOneColourForEveryRow) {
  const TextResult result = DrawPlainText(t.tk, "X", 15, 0, 0, 1);
  EXPECT_EQ(result.colour, 15);
  for (int y = 1; y <= 8; ++y) {
    for (int x = 0; x < 6; ++x) ASSERT_EQ(t.Pixel(x, y), 15) << x << "," << y;
  }
}

TEST_F(TextDrawing, InkCarriesOverCellsRowsAndCharacters) {
  // A cell of 2 keeps the ink of the cell before it, whatever colour that ink had.
  SetGlyph(t.tk, 'Y', {"122021", "200000"});
  SetGlyph(t.tk, 'Z',
           {"000000", "000000", "000000", "000000", "000000", "000000", "000000", "000001"});
  SetGlyph(t.tk, 'W', {"220000"});
  // Y, Z and W start at x 0, 6 and 12. A 0 cell clears the ink, so the 2 after it in Y's first row
  // stays black, while the 1 that ends that row inks the first cell of row 2.
  DrawText(t.tk, "YZW", 31, 0, 0, 1, -1);
  const std::vector<std::array<int, 3>> expected = {
      // x, y, colour
      {0, 1, 30},
      {1, 1, 30},
      {2, 1, 30},
      {3, 1, 0},
      {4, 1, 0},
      {5, 1, 30},
      {0, 2, 30},  // row 1's ink, not row 2's colour
      {1, 2, 0},
      {11, 8, 23},
      {12, 1, 23},
      {13, 1, 23},  // Z's last ink, carried into W's first
                    // row
      {14, 1, 0},
  };
  for (const auto& [x, y, colour] : expected) {
    EXPECT_EQ(t.Pixel(x, y), colour) << "pixel " << x << "," << y;
  }
}

TEST_F(TextDrawing, ShippedFontLeavesCodesZero127And128Blank) {
  LoadFont(t.tk);
  DrawText(t.tk, std::string("\0\x7f\x80", 3), 31, 0, 0, 1, -1);
  EXPECT_EQ(Inked().count, 0);
  // Drawing a real letter shows that the font was loaded, so the blank result above does not come
  // from an empty table.
  DrawText(t.tk, "A", 31, 0, 0, 1, -1);
  EXPECT_GT(Inked().count, 0);
}

}  // namespace
}  // namespace tesselo::toolkit
