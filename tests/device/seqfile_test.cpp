/*
 * Checks the numbered files: reading numbers, appending text, and what opening and closing do to
 * the file on disk. Text travels through real files in the scratch directory: a test writes one,
 * opens it under a number, reads or appends, closes it and compares the bytes. Appended text
 * reaches the disk on closing, so the tests read a file back only after that. Errors arrive as
 * exceptions, which ErrorOf turns into numbers, with 0 for none.
 */
#include "device/seqfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "device_fixture.h"

namespace tesselo::device {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// Both helpers use file number 1 and close it before they return, so a test can call them row
// after row; number 1 must be free when they start.
class SeqFileTest : public DeviceTest {
 protected:
  // Every item of `text` until the first error; the error number, or 0 if none came.
  std::pair<std::vector<int>, int> ReadAll(std::string_view text, size_t limit = 20) {
    scratch.Write("numbers.dat", text);
    OpenInput(m, "numbers.dat", 1);
    std::vector<int> items;
    int error = 0;
    // The limit ends the loop even if the reader never reports the end of the file. A test that
    // expects an error must therefore allow more items than the text holds.
    while (items.size() < limit && error == 0) {
      // When the read throws, push_back is never reached, so `items` holds just the values read
      // before the error.
      error = ErrorOf([&] { items.push_back(ReadNumberItem(m, 1)); });
    }
    CloseFile(m, 1);
    return {items, error};
  }

  std::vector<uint8_t> AppendAndRead(std::string_view text) {
    OpenAppend(m, "out.bas", 1);
    WriteText(m, 1, {text}, false);
    CloseFile(m, 1);
    return scratch.Read("out.bas");
  }
};

// An item is converted, then rounded with halves going to the even neighbour, and only then
// checked for range: 32767.4 becomes 32767, but 32767.5 becomes 32768 and overflows. Text that is
// no number still uses up an item, so "12x4 abc -" gives 12, 0 and 0. Commas with nothing between
// them give 0, while blanks alone give no item.
TEST_F(SeqFileTest, ReadNumberItemSeparatorsAndConversion) {
  const struct {
    std::string name, text;
    std::vector<int> items;
    int error;
  } rows[] = {
      {"CommaBlankLineEnd", "1,2 3\r\n4", {1, 2, 3, 4}, kInputPastEndOfFile},
      {"UnixLineEnds", "1\n2\n", {1, 2}, kInputPastEndOfFile},
      {"BlanksAroundComma", "  7  ,  8\t9", {7, 8, 9}, kInputPastEndOfFile},
      {"EmptyItems", ",5,,6", {0, 5, 0, 6}, kInputPastEndOfFile},
      {"HalvesToEven", "2.5,3.5,-2.5,0.5", {2, 4, -2, 0}, kInputPastEndOfFile},
      {"Extremes", "32767,-32768,32767.4", {32767, -32768, 32767}, kInputPastEndOfFile},
      {"Exponents", "1e3 15D-1 2E", {1000, 2, 2}, kInputPastEndOfFile},
      {"StopsAtOtherCharacters", "12x4 abc -", {12, 0, 0}, kInputPastEndOfFile},
      {"EmptyFile", "", {}, kInputPastEndOfFile},
      {"OnlyBlanks", "   ", {}, kInputPastEndOfFile},
      {"TooLarge", "1,32768", {1}, kOverflow},
      {"TooSmall", "-32769", {}, kOverflow},
      {"RoundsOutOfRange", "32767.5", {}, kOverflow},
      {"HugeExponent", "1e400", {}, kOverflow},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto [items, error] = ReadAll(row.text);
    EXPECT_EQ(items, row.items);
    EXPECT_EQ(error, row.error);
  }
}

TEST_F(SeqFileTest, ReadsAcrossBufferBoundaries) {
  std::string text;
  // The values run from -500 to 499 three times over, in lines of 3 to 6 bytes, 15,846 bytes in
  // all. The changing widths let the ends of the reads fall at different places in a line.
  for (int i = 0; i < 3000; ++i) text += std::to_string(i % 1000 - 500) + "\r\n";
  const auto [items, error] = ReadAll(text, 5000);
  ASSERT_EQ(items.size(), 3000u);
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(items[i], i % 1000 - 500) << i;
  EXPECT_EQ(error, kInputPastEndOfFile);

  // One item longer than two reads of the file.
  const auto [long_items, long_error] = ReadAll("5,-" + std::string(9000, '0') + "12,-3");
  EXPECT_EQ(long_items, (std::vector<int>{5, -12, -3}));
  EXPECT_EQ(long_error, kInputPastEndOfFile);
}

// The value here is a double, before any rounding or range check. Conversion stops at the first
// character that does not fit, so "12.34.5" is 12.34 and "7-3" is 7, and an exponent without
// digits is ignored.
TEST(NumberItemValueTest, ConvertsTheNumberPart) {
  const struct {
    std::string text;
    double value;
  } rows[] = {{"", 0},
              {"-", 0},
              {"+5", 5},
              {"-.5", -0.5},
              {"5.", 5},
              {"000123", 123},
              {"1.5e1", 15},
              {"1e", 1},
              {"1e+", 1},
              {"2E-1", 0.2},
              {"3d2", 300},
              {"12.34.5", 12.34},
              {"1e-400", 0},
              {"7-3", 7},
              {".", 0},
              // Whole numbers on both sides of the 15 digits a double holds exactly.
              {"-999999999999999", -999999999999999.0},
              {"12345678901234567", 12345678901234567.0},
              {"12e0", 12}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_DOUBLE_EQ(NumberItemValue(row.text), row.value);
  }
  // Too large a number must stay huge, with its sign, so that the range check can refuse it; the
  // exact value is left open. The last case is 1e399 written out, where the small exponent must
  // not hide the 400 zeros.
  EXPECT_GT(NumberItemValue("1e400"), 1e300);
  EXPECT_LT(NumberItemValue("-1e400"), -1e300);
  EXPECT_GT(NumberItemValue("1" + std::string(400, '0') + "e-1"), 1e300);
}

// A number gets a blank or a minus sign in front and a blank after it, while text is written as it
// is: "OUT ", 5 and "x" give "OUT  5 x" with two blanks before the 5.
TEST_F(SeqFileTest, WriteTextItems) {
  const struct {
    std::string name;
    std::initializer_list<TextItem> items;
    bool line_end;
    std::string bytes;
  } rows[] = {
      {"ZeroAndLineEnd", {int16_t{0}}, true, " 0 \r\n"},
      {"Positive", {int16_t{42}}, false, " 42 "},
      {"Negative", {int16_t{-7}}, false, "-7 "},
      {"Lowest", {int16_t{-32768}}, false, "-32768 "},
      {"Mixed",
       {std::string_view("OUT "), int16_t{5}, std::string_view("x")},
       true,
       "OUT  5 x\r\n"},
      {"NothingButLineEnd", {}, true, "\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Opening for append keeps what is there, so without this each row would also see the text of
    // the rows before it.
    std::filesystem::remove("out.bas");
    OpenAppend(m, "out.bas", 1);
    WriteText(m, 1, row.items, row.line_end);
    CloseFile(m, 1);
    EXPECT_EQ(scratch.Read("out.bas"), Bytes(row.bytes));
  }
}

// The end mark is the run of Ctrl-Z bytes that ends the file, however long; a Ctrl-Z with
// anything else after it is text (a CP437 arrow in a string) and stays.
TEST_F(SeqFileTest, AppendStartsAtTheFinalRunOfCtrlZ) {
  const std::string arrow_line = "PRINT \"Press \x1A to go on\"\r\nSLEEP\r\nEND SUB\r\n";
  const std::string chunk_of_marks(5000, '\x1A');  // longer than one read of the file
  // New text overwrites the run of marks from its start, and the file is not shortened: two
  // letters over three marks leave one mark, and over 5000 they leave 4998. In one row the literal
  // is split after \x1A because the digits that follow would otherwise be read as part of the
  // escape.
  const struct {
    std::string name, old_text, expected;
  } rows[] = {
      {"PlainFile", "xyz", "xyzAB"},
      {"LastByteCtrlZ", "xyz\x1A", "xyzAB"},
      {"CtrlZInTheLastLinesIsText", arrow_line, arrow_line + "AB"},
      {"CtrlZInTextThenTheMark", arrow_line + "\x1A\x1A", arrow_line + "AB"},
      {"OnlyTheFinalRun", "xy\x1Az\x1A", "xy\x1AzAB"},
      {"LastByteTextAfterCtrlZ",
       "x\x1A"
       "12345",
       "x\x1A"
       "12345AB"},
      {"RunLongerThanTheText", "x\x1A\x1A\x1A", "xAB\x1A"},
      {"RunAcrossReads", "x" + chunk_of_marks, "xAB" + chunk_of_marks.substr(2)},
      {"TextAcrossReads", std::string(4095, 'c') + "\x1A" + "d",
       std::string(4095, 'c') + "\x1A" + "dAB"},
      {"NothingButMarks", "\x1A\x1A", "AB"},
      {"CtrlZBeforeTheLast128", "\x1A" + std::string(128, 'c'),
       "\x1A" + std::string(128, 'c') + "AB"},
      {"EmptyFile", "", "AB"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    scratch.Write("out.bas", row.old_text);
    EXPECT_EQ(AppendAndRead("AB"), Bytes(row.expected));
  }
}

TEST_F(SeqFileTest, AppendCreatesAMissingFile) {
  EXPECT_EQ(AppendAndRead("REM"), Bytes("REM"));
  // Closing with nothing written must still leave an empty file behind.
  OpenAppend(m, "empty.bas", 2);
  CloseFile(m, 2);
  EXPECT_TRUE(scratch.Exists("empty.bas"));
  EXPECT_TRUE(scratch.Read("empty.bas").empty());
}

TEST_F(SeqFileTest, NumbersNamesAndModes) {
  scratch.Write("in.dat", "1");
  // The rows share one machine and their order matters. "Number255" leaves in.dat open for input,
  // which "AlreadyOpen" and "WriteToInput" rely on. Numbers 3 and 4 can be used again because each
  // open on them fails.
  const struct {
    std::string name;
    std::function<void(Machine&)> op;
    int error;
  } rows[] = {
      {"NumberZero", [](Machine& m) { OpenInput(m, "in.dat", 0); }, kBadFileNameOrNumber},
      {"Number256", [](Machine& m) { OpenAppend(m, "a.bas", 256); }, kBadFileNameOrNumber},
      {"Number255", [](Machine& m) { OpenInput(m, "in.dat", 255); }, 0},
      {"EmptyNameInput", [](Machine& m) { OpenInput(m, "", 3); }, kBadFileNameOrNumber},
      {"EmptyNameAppend", [](Machine& m) { OpenAppend(m, "", 3); }, kBadFileNameOrNumber},
      {"AlreadyOpen", [](Machine& m) { OpenAppend(m, "a.bas", 255); }, kFileAlreadyOpen},
      {"MissingInput", [](Machine& m) { OpenInput(m, "none.dat", 4); }, kFileNotFound},
      {"MissingDirectory", [](Machine& m) { OpenAppend(m, "nodir/a.bas", 4); }, kPathNotFound},
      {"DirectoryAsFile", [](Machine& m) { OpenAppend(m, "adir", 4); }, kPathFileAccessError},
      {"ReadNotOpen", [](Machine& m) { ReadNumberItem(m, 9); }, kBadFileNameOrNumber},
      {"WriteNotOpen", [](Machine& m) { WriteText(m, 9, {int16_t{1}}, true); },
       kBadFileNameOrNumber},
      {"WriteToInput", [](Machine& m) { WriteText(m, 255, {int16_t{1}}, true); }, kBadFileMode},
      {"ReadFromAppend",
       [](Machine& m) {
         OpenAppend(m, "a.bas", 5);
         ReadNumberItem(m, 5);
       },
       kBadFileMode},
      {"CloseNotOpen", [](Machine& m) { CloseFile(m, 200); }, 0},
  };
  // The directory must exist before the rows run, or the append to "adir" would simply make a
  // file.
  std::filesystem::create_directory("adir");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ErrorOf([&] { row.op(m); }), row.error);
  }
  // The refused second open and the refused write have left number 255 as it was, and a failed
  // open leaves its number closed.
  EXPECT_EQ(m.files[255].mode, NumberedFile::Mode::kInput);
  EXPECT_EQ(m.files[4].mode, NumberedFile::Mode::kClosed);
}

// The appended text waits in memory until the close, so a full disk shows up there. The old file
// must then be whole, its end mark included.
TEST_F(SeqFileTest, FailingCloseLeavesTheOldFile) {
  scratch.Write("out.bas", "old\x1A");
  OpenAppend(m, "out.bas", 1);
  WriteText(m, 1, {std::string_view("new text")}, true);
  files_->replace_error = platform::FileError::kDiskFull;
  EXPECT_EQ(ErrorOf([&] { CloseFile(m, 1); }), kDiskFull);
  EXPECT_EQ(scratch.Read("out.bas"), Bytes("old\x1A"));
  // The number is freed even though the close failed, which lets the next step open another file
  // under it.
  EXPECT_EQ(m.files[1].mode, NumberedFile::Mode::kClosed);

  OpenAppend(m, "fresh.bas", 1);
  WriteText(m, 1, {std::string_view("x")}, false);
  // replace_error is still set, so closing all files reports the full disk too, and the listing
  // shows that fresh.bas was never made.
  EXPECT_EQ(ErrorOf([&] { CloseAllFiles(m); }), kDiskFull);
  EXPECT_EQ(scratch.List(), std::vector<std::string>{"out.bas"});
}

TEST_F(SeqFileTest, CloseAllFilesCommitsOrDiscards) {
  OpenAppend(m, "kept.bas", 1);
  OpenAppend(m, "also.bas", 7);
  WriteText(m, 1, {std::string_view("a")}, false);
  WriteText(m, 7, {std::string_view("b")}, false);
  CloseAllFiles(m);
  EXPECT_EQ(scratch.Read("kept.bas"), Bytes("a"));
  EXPECT_EQ(scratch.Read("also.bas"), Bytes("b"));

  OpenAppend(m, "kept.bas", 1);
  WriteText(m, 1, {std::string_view("lost")}, false);
  // Without the commit, text that was written but not yet closed is dropped: the file keeps its
  // "a", and the number is free again.
  CloseAllFiles(m, /*commit=*/false);
  EXPECT_EQ(scratch.Read("kept.bas"), Bytes("a"));
  EXPECT_EQ(m.files[1].mode, NumberedFile::Mode::kClosed);
}

}  // namespace
}  // namespace tesselo::device
