/*
 * Runs EnterText on scripted keys, with the field at 132,96, and checks three things: the text it
 * returns, the pixels it leaves, and how often it hides and shows the pointer. Each script ends in
 * Enter or Esc, the keys on which the field returns. The text and pointer checks are tables of
 * rows, while the pixel checks share a fixture that prepares the background and the glyphs.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "device/screen.h"
#include "support/harness.h"
#include "toolkit/boxes.h"
#include "toolkit_test_support.h"

namespace tesselo::toolkit {
namespace {

using toolkit_test::RecordedProgram;
using toolkit_test::SetGlyph;
using toolkit_test::SetSolidGlyph;

// One script, with its steps separated by line breaks, and the text expected back. The name
// becomes part of the test's name, so it must be unique and hold only letters and digits.
struct KeysRow {
  const char* name;
  const char* keys;
  int16_t max_length;
  const char* result;
};

void PrintTo(const KeysRow& row, std::ostream* os) {
  *os << row.name;
}

class EnterTextKeys : public ::testing::TestWithParam<KeysRow> {};

TEST_P(EnterTextKeys, ReturnsWhatWasAccepted) {
  const KeysRow& row = GetParam();
  testing::TestProgram t(row.keys);
  t.EnterGraphicsWithFontAndMouse();
  EXPECT_EQ(EnterText(t.tk, 132, 96, row.max_length), row.result);
  // However the field was left, the pointer must be showing again.
  EXPECT_TRUE(t.host.mouse().visible());
}

// In the first row a and b are typed, Backspace leaves "a", and c makes "ac". Keys beyond
// max_length are dropped while the earlier text stays, so 1234 with a limit of 3 gives "123". Esc
// and Enter on an empty field both return "", so the result alone does not tell them apart.
INSTANTIATE_TEST_SUITE_P(
    Keys, EnterTextKeys,
    ::testing::Values(KeysRow{"BackspaceRemovesTheLast",
                              "key a\nkey b\nkey Backspace\nkey c\nkey Enter", 8, "ac"},
                      KeysRow{"NinthKeyDropped", "type abcdefghi\nkey Enter", 8, "abcdefgh"},
                      KeysRow{"MaskColourTakesThree", "type 1234\nkey Enter", 3, "123"},
                      KeysRow{"EscCancels", "type house\nkey Esc", 8, ""},
                      KeysRow{"EnterOnEmpty", "key Enter", 8, ""},
                      KeysRow{"BlanksDropped", "type a b\nkey Space\nkey Enter", 8, "ab"},
                      KeysRow{"ControlAndExtendedKeysDropped",
                              "key Tab\nkey Up\nkey F1\ntype !~\nkey Enter", 8, "!~"},
                      KeysRow{"BackspaceOnEmptyStaysEmpty", "key Backspace\ntype x\nkey Enter", 8,
                              "x"},
                      KeysRow{"WaitsForKeys", "wait 5\nkey q\nwait 3\nkey Enter", 8, "q"}),
    [](const ::testing::TestParamInfo<KeysRow>& info) { return std::string(info.param.name); });

// The field drawn into a well of colour 54, with glyphs whose cells are easy to tell apart.
class EnterTextScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    t.EnterGraphicsWithFontAndMouse();
    // The well reaches past the field on all sides, so a cleared cell and an untouched one beyond
    // the text both show 54.
    device::FillBox(t.m, 100, 90, 220, 110, 54);
    SetSolidGlyph(t.tk, 'a');
    SetSolidGlyph(t.tk, 'b');
    // The single ink pixel at the top left leaves the rest of the cell free to reveal remains of
    // an earlier glyph.
    SetGlyph(t.tk, 'c', {"100000"});
  }

  // Every pixel of the cell of character k (rows y to y + 8) is `colour`, except where `ink`.
  void ExpectCell(int k, uint8_t colour, bool solid_ink) {
    // Cells are 6 pixels wide and 9 rows high: cell 1 covers x 138 to 143. Row 96 stays in the
    // background colour even under a solid glyph, whose ink (15) starts at row 97.
    for (int y = 96; y <= 104; ++y) {
      for (int x = 132 + 6 * k; x < 138 + 6 * k; ++x) {
        const uint8_t expected = solid_ink && y > 96 ? 15 : colour;
        ASSERT_EQ(t.Pixel(x, y), expected) << "cell " << k << " pixel " << x << "," << y;
      }
    }
  }

  testing::TestProgram t;
};

TEST_F(EnterTextScreen, BackspaceClearsTheCellBeforeTheNextKeyIsDrawn) {
  t.Script("key a\nkey b\nkey Backspace\nkey c\nkey Enter");
  ASSERT_EQ(EnterText(t.tk, 132, 96, 8), "ac");
  ExpectCell(0, 54, true);
  EXPECT_EQ(t.Pixel(138, 97), 15);  // the one ink cell of c
  // Paints out the ink of c, so that the whole cell can be compared with 54; any ink left from the
  // removed b would then fail the check.
  t.m.video.pixels[97 * 320 + 138] = 54;
  ExpectCell(1, 54, false);
}

TEST_F(EnterTextScreen, BackspaceOnAnEmptyFieldClearsTheFirstCell) {
  // Colours cells 0 and 1 (x 132 to 143) with 9, so that a cleared cell can be told from an
  // untouched one.
  device::FillBox(t.m, 132, 96, 143, 104, 9);
  t.Script("key Backspace\nkey Esc");
  ASSERT_EQ(EnterText(t.tk, 132, 96, 8), "");
  // Cell 0 goes back to the 54 of the well although its own pixels were 9, and cell 1 keeps its 9:
  // just one cell is cleared.
  ExpectCell(0, 54, false);
  ExpectCell(1, 9, false);
}

TEST_F(EnterTextScreen, ADroppedKeyDrawsNothingNew) {
  // Eight letters fill the field, so the ninth key is refused. The last letter stands in cell 7 (x
  // 174 to 179), and cell 8, from x 180, must stay bare.
  t.Script("type abababab\nkey a\nkey Enter");
  ASSERT_EQ(EnterText(t.tk, 132, 96, 8), "abababab");
  ExpectCell(7, 54, true);
  ExpectCell(8, 54, false);
}

struct RedrawRow {
  const char* keys;
  // Expected number of hide calls; the same number of show calls must match it, or the pointer
  // would end up hidden or shown once too often.
  int hides;
};

void PrintTo(const RedrawRow& row, std::ostream* os) {
  *os << row.keys;
}

class EnterTextRedraws : public ::testing::TestWithParam<RedrawRow> {};

TEST_P(EnterTextRedraws, HidesThePointerOncePerDrawing) {
  const RedrawRow row = GetParam();
  RecordedProgram p(row.keys);
  device::EnterGraphicsMode(p.m);
  EnterText(p.tk, 132, 96, 8);
  // Counts mouse calls by function number: 2 hides the pointer, 1 shows it and 3 reads the mouse.
  EXPECT_EQ(p.host.Count(2), row.hides);
  EXPECT_EQ(p.host.Count(1), row.hides);
  EXPECT_EQ(p.host.Count(3), 0) << "the field reads no mouse";
}

// A dropped key such as Up still costs one drawing, and so does Backspace on an empty field: with
// the initial state unchanged, only waiting, Enter and Esc draw nothing.
INSTANTIATE_TEST_SUITE_P(Keys, EnterTextRedraws,
                         ::testing::Values(RedrawRow{"key Up\nkey Enter", 1},
                                           RedrawRow{"key Backspace\nkey Enter", 2},
                                           RedrawRow{"key a\nkey b\nkey Esc", 2},
                                           RedrawRow{"wait 4\nkey Enter", 0},
                                           RedrawRow{"key Esc", 0}));

}  // namespace
}  // namespace tesselo::toolkit
