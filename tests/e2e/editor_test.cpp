// The tile editor in the window: colours picked with both buttons, cells painted by dragging
// at a quick hand's speed, the tile saved under a typed name, and the Progger's text.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e/window_fixture.h"

namespace tesselo::e2e {
namespace {

using Dot = TesseloWindow::Dot;

constexpr int kTileSide = 16;  // the shipped tile "soon" that /t opens

// The middle of a palette swatch, in screen pixels.
int SwatchX(int c) {
  return 267 + 5 * (c % 8);
}
int SwatchY(int c) {
  return 27 + 5 * (c / 8);
}

// A test pixel inside grid cell (i, j), and the cell's pixel of the Preview.
Dot Cell(int i, int j, int colour) {
  return {5 * i + 11, 5 * j + 23, colour};
}
Dot PreviewPixel(int i, int j, int colour) {
  return {128 + i, 25 + j, colour};
}

// Waits until a file of that name (in any letter case) is in the current directory.
std::string WaitForFile(const testing::ScratchDir& dir, const std::string& name) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    for (const std::string& file : dir.List()) {
      std::string lower = file;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (lower == name) return file;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return "";
}

TEST_F(WindowTest, BothButtonsPickAndDragPaintEveryCellCrossedAndSaveAsWritesThem) {
  const std::vector<uint8_t> soon = testing::ReadFileBytes(testing::BuildDir() / "soon.tsl");
  ASSERT_EQ(soon.size(), 11u + kTileSide * kTileSide);
  const auto soon_pixel = [&](int i, int j) { return soon[11 + (j - 1) * kTileSide + (i - 1)]; };
  constexpr int kLeftColour = 40, kRightColour = 200;
  for (int i = 1; i <= kTileSide; ++i) {
    ASSERT_NE(soon_pixel(i, 3), kLeftColour) << "the test needs a colour the tile lacks";
    ASSERT_NE(soon_pixel(i, 5), kRightColour) << "the test needs a colour the tile lacks";
  }

  TesseloWindow w(x_, {"/t"});
  ASSERT_TRUE(w.found());
  std::vector<Dot> editor;
  for (int c : {0, 7, 8, kLeftColour, kRightColour, 255})
    editor.push_back({SwatchX(c), SwatchY(c), c});
  for (int i = 1; i <= kTileSide; i += 5) {
    editor.push_back(PreviewPixel(i, i, soon_pixel(i, i)));
    editor.push_back(Cell(i, i, soon_pixel(i, i)));
  }
  ASSERT_TRUE(w.WaitForDots("the editor with the tile soon", editor, palette_));

  w.ClickAt(2 * SwatchX(kLeftColour), SwatchY(kLeftColour), Button::kLeft);
  w.ClickAt(2 * SwatchX(kRightColour), SwatchY(kRightColour), Button::kRight);
  ASSERT_TRUE(w.WaitForDots("the colour boxes", {{225, 179, kLeftColour}, {246, 179, kRightColour}},
                            palette_));

  // Row 3 from cell 1 to cell 12 with the left button, row 5 from cell 3 to cell 9 with the
  // right one, faster: a screen pixel a millisecond.
  w.Drag(Button::kLeft, 2 * 16, 39, 2 * 72, 39, 2);
  w.Drag(Button::kRight, 2 * 26, 49, 2 * 57, 49, 3);
  std::vector<Dot> painted;
  std::vector<uint8_t> want = soon;
  for (int i = 1; i <= 12; ++i) {
    painted.push_back(Cell(i, 3, kLeftColour));
    painted.push_back(PreviewPixel(i, 3, kLeftColour));
    want[11 + 2 * kTileSide + (i - 1)] = kLeftColour;
  }
  for (int i = 3; i <= 9; ++i) {
    painted.push_back(Cell(i, 5, kRightColour));
    painted.push_back(PreviewPixel(i, 5, kRightColour));
    want[11 + 4 * kTileSide + (i - 1)] = kRightColour;
  }
  painted.push_back(Cell(13, 3, soon_pixel(13, 3)));  // where the drags ended
  painted.push_back(Cell(10, 5, soon_pixel(10, 5)));
  ASSERT_TRUE(w.WaitForDots("every cell the drags crossed", painted, palette_));

  w.ClickAt(20, 5);
  ASSERT_TRUE(w.WaitForDots("the File menu", {{40, 11, kLight}, {70, 30, kFace}}, palette_));
  w.ClickAt(20, 43);  // Save As...
  ASSERT_TRUE(w.WaitForDots("the prompt box",
                            {{120, 80, kLight}, {190, 121, kDark}, {150, 100, kFace}}, palette_));
  w.Type("drag_1");
  w.Key("Return");
  const std::string saved = WaitForFile(dir_, "drag_1.tsl");
  ASSERT_FALSE(saved.empty()) << "no drag_1.tsl in " << dir_.path();
  std::vector<uint8_t> got = dir_.Read(saved);
  ASSERT_EQ(got.size(), want.size());
  // The segment field (bytes 1 and 2) carries nothing.
  got[1] = want[1];
  got[2] = want[2];
  EXPECT_EQ(got, want);

  w.Close();
  EXPECT_EQ(w.WaitForExit(), 0) << w.ErrorOutput();
}

TEST_F(WindowTest, TheProggerFromTheProgramMenuAppendsItsProcedure) {
  const ScreenDump start = HeadlessScreen({"x"}, "");
  TesseloWindow w(x_, {});
  ASSERT_TRUE(w.found());
  ASSERT_TRUE(w.WaitForDots("the welcome box", {{40, 40, kLight}, {42, 42, kFace}}, palette_));
  w.ClickAt(400, 190);
  w.ClickAt(200, 5);
  ASSERT_TRUE(w.WaitForDots("the Program menu", {{113, 11, kLight}, {150, 35, kFace}}, palette_));
  w.ClickAt(200, 25);  // Progger
  ASSERT_TRUE(w.WaitForDots(
      "the Progger's dialog",
      {{40, 40, kLight}, {280, 160, kDark}, {45, 150, kFace}, {130, 135, kDark}}, palette_));
  w.Type("game");
  w.Key("Return");
  ASSERT_FALSE(WaitForFile(dir_, "game.bas").empty());
  w.WaitFor("the dialog to go",
            [&](const WindowShot& s) { return s.Differences(start, PointerCover(200, 25)); });

  const std::vector<std::string> lines = {
      "SUB SetupPalette",
      "",
      "' You probably want DEFINT A-Z in your program.",
      "' Add this to your dims: DIM Pal(512)",
      "' Make sure tesselo.pal is in the directory,",
      "' Then CALL SetupPalette.",
      "' To Load a tile:",
      "' DEF SEG = VARSEG(Array(0)): BLOAD \"mytile.tsl\", VARPTR(Array(0))",
      "' Important! Make sure that you DIM Array(201)!",
      "",
      "DEF SEG = VARSEG(Pal(0))",
      "BLOAD \"tesselo.pal\", 0",
      "i = 0",
      "FOR c = 0 TO 255",
      " OUT &H3C8, C",
      " OUT &H3C9, PEEK(i)",
      " OUT &H3C9, PEEK(i + 1)",
      " OUT &H3C9, PEEK(i + 2)",
      " i = i + 4",
      "NEXT c",
      "DEF SEG",
      "",
      "END SUB",
  };
  std::string want;
  for (const std::string& line : lines) want += line + "\r\n";
  const std::vector<uint8_t> got = dir_.Read("game.bas");
  EXPECT_EQ(std::string(got.begin(), got.end()), want);

  w.Close();
  EXPECT_EQ(w.WaitForExit(), 0) << w.ErrorOutput();
}

}  // namespace
}  // namespace tesselo::e2e
