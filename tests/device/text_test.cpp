/*
 * Checks where printed characters land, how the cursor moves, and what the command line, the
 * keyboard and the program's end deliver. Printing goes to the console until graphics mode is
 * entered; after that it draws 8 x 8 glyphs at the cursor, which LocateText sets and printing
 * moves on. The tests read pixels back and compare them with the font itself. Both ways of ending
 * a program close its files, but EndProgram keeps pending text and ReportFatalError drops it.
 */
#include "device/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/bios_font.h"
#include "device/seqfile.h"
#include "device_fixture.h"

namespace tesselo::device {
namespace {

class TextTest : public DeviceTest {
 protected:
  // Whether the 8 x 8 cell (row, column) shows the glyph of `code` in `ink` on 0.
  ::testing::AssertionResult CellShows(int row, int column, unsigned char code, uint8_t ink) {
    const auto glyph = BiosGlyph(code);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        // The high bit of a glyph row is its leftmost pixel. Places without ink must be 0, so a
        // glyph has to cover what was there before.
        const uint8_t want = (glyph[y] & (0x80 >> x)) ? ink : 0;
        // Rows and columns count from 1: cell (3, 5) starts at x 32, y 16.
        const uint8_t got = Pixel(8 * (column - 1) + x, 8 * (row - 1) + y);
        if (got != want) {
          return ::testing::AssertionFailure() << "pixel " << x << "," << y << " of the cell is "
                                               << int{got} << ", not " << int{want};
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  void ExpectCursor(int row, int column) {
    EXPECT_EQ(m.text_row, row);
    EXPECT_EQ(m.text_column, column);
  }
};

TEST(BiosFontTest, LettersHaveInkAndTheBlankHasNone) {
  for (const unsigned char c : std::string("AZaz09?")) {
    int ink = 0;
    for (const uint8_t row : BiosGlyph(c)) ink += row != 0;
    EXPECT_GT(ink, 0) << c;
  }
  for (const unsigned char c : {' ', '\0', static_cast<char>(200)}) {
    for (const uint8_t row : BiosGlyph(static_cast<unsigned char>(c))) EXPECT_EQ(row, 0) << int{c};
  }
}

TEST_F(TextTest, CommandTailRaisesLettersAndDropsLeadingBlanks) {
  // Blanks are dropped from the front alone, and a carriage return ends the tail. Each byte of the
  // overlong form becomes its own question mark; that literal is split because the hex escape
  // would otherwise take in the b as a digit.
  const struct {
    std::string line, tail;
  } rows[] = {{"   /t  house", "/T  HOUSE"},
              {"", ""},
              {"   ", ""},
              {"abc  ", "ABC  "},
              {"x\ry", "X"},
              {"\t/progger", "/PROGGER"},
              {"Tile_1.TSL", "TILE_1.TSL"},
              {"\xCE\xA3z", "\xE4Z"},      // the shell's UTF-8 becomes code page 437
              {"caf\xC3\xA9", "CAF\x82"},  // letters above 127 are not raised
              {"\xE2\x82\xACx", "?X"},     // what the code page lacks
              {"a\xC0\xAF"
               "b",
               "A??B"},           // an overlong form is no character
              {"a\nb", "A\nB"}};  // control characters stay for the name rule
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    Machine machine(host_, row.line);
    EXPECT_EQ(CommandTail(machine), row.tail);
  }
}

TEST_F(TextTest, LocateTextBounds) {
  // Graphics mode has 40 columns and the mode before it 80, both with 25 rows. A fresh Machine for
  // each row lets the mode differ.
  const struct {
    bool graphics;
    int16_t row, column;
    int error;
  } rows[] = {{true, 1, 1, 0},   {true, 25, 40, 0}, {true, 0, 1, 5},  {true, 1, 0, 5},
              {true, 26, 1, 5},  {true, 1, 41, 5},  {true, -1, 1, 5}, {false, 25, 80, 0},
              {false, 1, 81, 5}, {false, 26, 1, 5}, {false, 0, 0, 5}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.graphics) + " " + std::to_string(row.row) + "," +
                 std::to_string(row.column));
    Machine machine(host_, "");
    if (row.graphics) EnterGraphicsMode(machine);
    EXPECT_EQ(ErrorOf([&] { LocateText(machine, row.row, row.column); }), row.error);
    if (row.error == 0) {
      EXPECT_EQ(machine.text_row, row.row);
      EXPECT_EQ(machine.text_column, row.column);
    }
  }
}

TEST_F(TextTest, SetTextColourRange) {
  const struct {
    int16_t colour;
    int error;
  } rows[] = {{0, 0}, {9, 0}, {31, 0}, {32, 5}, {-1, 5}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.colour);
    EXPECT_EQ(ErrorOf([&] { SetTextColour(m, row.colour); }), row.error);
    if (row.error == 0) {
      EXPECT_EQ(m.text_colour, row.colour);
    }
  }
}

TEST_F(TextTest, PrintTextBeforeGraphicsModeGoesToTheConsole) {
  PrintText(m, "Tesselo", false);
  PrintText(m, " help", true);
  EXPECT_EQ(console_.Out(), "Tesselo help\n");
}

TEST_F(TextTest, PrintTextDrawsGlyphCellsAtTheCursor) {
  EnterGraphics();
  // Filling with 7 makes the cells' background visible: the blank must paint 0, while x 31 and x
  // 48 beside the two cells keep 7.
  FillBox(m, 0, 0, 319, 199, 7);
  LocateText(m, 3, 5);
  PrintText(m, "A ", false);
  EXPECT_TRUE(CellShows(3, 5, 'A', 15));
  EXPECT_TRUE(CellShows(3, 6, ' ', 15));
  ExpectCursor(3, 7);
  EXPECT_EQ(Pixel(8 * 4 - 1, 8 * 2), 7);  // left of the first cell
  EXPECT_EQ(Pixel(8 * 6, 8 * 2), 7);      // right of the last cell
  EXPECT_EQ(Pixel(8 * 4, 8 * 3), 7);      // below the row
}

TEST_F(TextTest, PrintTextUsesTheForegroundColour) {
  EnterGraphics();
  // The low byte alone is the colour drawn: 300 - 256 = 44.
  m.ForegroundColour = 300;
  PrintText(m, "M", false);
  EXPECT_TRUE(CellShows(1, 1, 'M', 44));
}

TEST_F(TextTest, LineEndsAndWrapping) {
  EnterGraphics();
  PrintText(m, "ab", true);
  ExpectCursor(2, 1);
  LocateText(m, 4, 40);
  PrintText(m, "XY", false);
  EXPECT_TRUE(CellShows(4, 40, 'X', 15));
  EXPECT_TRUE(CellShows(5, 1, 'Y', 15));
  ExpectCursor(5, 2);
  // A full row and a line end leave no empty row.
  LocateText(m, 7, 1);
  // The wrap waits for the next character, so after 40 letters the line end leads from row 7 to
  // row 8. Wrapping at once would end on row 9.
  PrintText(m, std::string(40, 'z'), true);
  ExpectCursor(8, 1);
}

TEST_F(TextTest, PrintingBelowTheLastRowScrollsUp) {
  EnterGraphics();
  SetRaw(3, 8, 99);  // in text row 2
  SetRaw(3, 7, 98);  // in text row 1, scrolled away
  LocateText(m, 25, 1);
  PrintText(m, "Q", true);
  ExpectCursor(25, 1);
  EXPECT_EQ(Pixel(3, 0), 99);
  EXPECT_TRUE(CellShows(24, 1, 'Q', 15));
  for (int x = 0; x < 320; ++x) ASSERT_EQ(Pixel(x, 199), 0) << x;
  // Wrapping past the last cell scrolls too.
  LocateText(m, 25, 40);
  // R fills the last cell without scrolling; S then needs a new row, which lifts R to row 24.
  PrintText(m, "RS", false);
  EXPECT_TRUE(CellShows(24, 40, 'R', 15));
  EXPECT_TRUE(CellShows(25, 1, 'S', 15));
}

TEST(PollKeyTest, PassesOnTheHostsKeys) {
  platform::HeadlessHost host("key Enter\nkey Up\nwait 1\n");
  Machine m(host, "");
  EXPECT_EQ(PollKey(m), "\r");
  // The length is given because the string starts with a NUL, where a plain literal would end.
  EXPECT_EQ(PollKey(m), std::string("\0H", 2));
  EXPECT_EQ(PollKey(m), "");
}

TEST_F(TextTest, EndProgramWritesPendingTextAndExits) {
  OpenAppend(m, "out.bas", 1);
  WriteText(m, 1, {std::string_view("REM")}, true);
  try {
    EndProgram(m);
    // EndProgram must leave by throwing ProgramExit, so an ordinary return fails the test.
    FAIL() << "EndProgram returned";
  } catch (const platform::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  EXPECT_EQ(scratch.Read("out.bas"), (std::vector<uint8_t>{'R', 'E', 'M', '\r', '\n'}));
  EXPECT_EQ(m.files[1].mode, NumberedFile::Mode::kClosed);
}

TEST_F(TextTest, FatalErrorReportInGraphicsMode) {
  EnterGraphics();
  OpenAppend(m, "out.bas", 1);
  WriteText(m, 1, {std::string_view("lost")}, true);
  LocateText(m, 14, 1);
  const FatalError error(kFileNotFound);
  ReportFatalError(m, error);
  const std::string line = FatalErrorLine(error);
  EXPECT_EQ(console_.Err(), line + "\n");
  // A line end first, so the message starts on row 15 and wraps onto row 16.
  for (size_t i = 0; i < 40; ++i) {
    ASSERT_TRUE(CellShows(15, static_cast<int>(i) + 1, line[i], 15)) << i;
  }
  EXPECT_TRUE(CellShows(16, 1, line[40], 15));
  // Then an empty row and the prompt.
  const std::string prompt = "Hit any key to return to system";
  // The message ends on row 16, row 17 stays empty, and the prompt's 31 characters fit on row 18.
  for (size_t i = 0; i < prompt.size(); ++i) {
    ASSERT_TRUE(CellShows(18, static_cast<int>(i) + 1, prompt[i], 15)) << i;
  }
  EXPECT_EQ(m.files[1].mode, NumberedFile::Mode::kClosed);
  // The file was new, so dropping its pending text leaves no file at all.
  EXPECT_FALSE(scratch.Exists("out.bas"));
}

TEST_F(TextTest, FatalErrorReportBeforeGraphicsMode) {
  const FatalError error(kIllegalFunctionCall);
  ReportFatalError(m, error);
  const std::string line = FatalErrorLine(error);
  // Without a screen the report goes to both console streams; standard output gets a line end
  // first and no prompt.
  EXPECT_EQ(console_.Out(), "\n" + line + "\n");
  EXPECT_EQ(console_.Err(), line + "\n");
}

}  // namespace
}  // namespace tesselo::device
