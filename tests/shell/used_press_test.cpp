// A left press that chose a menu item, or closed a notice or an error box, has done its work:
// held on over the grid it paints nothing. Only a press that began in the editor paints.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "shell/program.h"
#include "shell/shell_test_support.h"

namespace tesselo {
namespace {

// The Preview: the tile's 20 x 20 pixels, from (129, 26).
std::vector<uint8_t> PreviewOf(const std::vector<uint8_t>& screen) {
  std::vector<uint8_t> preview;
  for (int y = 26; y <= 45; ++y) {
    for (int x = 129; x <= 148; ++x) preview.push_back(screen[y * 320 + x]);
  }
  return preview;
}

struct UsedPressRow {
  const char* name;
  // Steps up to the press that chooses or closes (the press itself is the script's last
  // `down left`), all over the grid of the 16 x 16 tile; then the main loop has the press.
  const char* steps;
  bool tile_blanked;  // the choice itself blanks the Preview (Close)
};

void PrintTo(const UsedPressRow& row, std::ostream* os) {
  *os << row.name;
}

class UsedPress : public ::testing::TestWithParam<UsedPressRow> {
 protected:
  void SetUp() override {
    t = std::make_unique<testing::TestProgram>("", "x");
    t->StartScreen();
    editor::OpenTileEditor(t->ed);
  }

  void RunLoop(std::string_view script) {
    t->Script(script);
    try {
      shell::MainLoop(t->program);
    } catch (const platform::ProgramExit&) {
    }
  }

  testing::ScratchDir dir;
  std::unique_ptr<testing::TestProgram> t;
};

TEST_P(UsedPress, HeldOverTheGridPaintsNothing) {
  const UsedPressRow& row = GetParam();
  t->ed.FileName = "kept";
  const std::vector<uint8_t> before = PreviewOf(t->Screen());
  // A colour no pixel under the presses has, so any paint shows.
  t->ed.LeftColour = 201;
  for (uint8_t pixel : before) ASSERT_NE(pixel, 201);

  RunLoop(std::string(row.steps) + "\ndump chosen.dat\nwait 6\ndump held.dat\nup left\nwait 2");
  const std::vector<uint8_t> chosen = shelltest::DumpPixels(dir, "chosen.dat");
  const std::vector<uint8_t> held = shelltest::DumpPixels(dir, "held.dat");
  EXPECT_EQ(held, chosen) << "the held press changed the screen";
  EXPECT_EQ(t->Screen(), held);
  if (row.tile_blanked) {
    EXPECT_EQ(PreviewOf(held), std::vector<uint8_t>(400, 0));
  } else {
    EXPECT_EQ(PreviewOf(held), before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Presses, UsedPress,
    ::testing::Values(
        // "Save" lies over grid cell (2, 2), "Close" over cell (4, 6).
        UsedPressRow{"FileSave", "move 20 5\ndown left\nup left\nmove 40 34\ndown left", false},
        UsedPressRow{"FileClose", "move 20 5\ndown left\nup left\nmove 60 52\ndown left", true},
        UsedPressRow{"FileSaveDraggedFromTheTitle", "move 20 5\ndown left\nmove 40 34", false},
        // "Copy" answers with the notice, which the still-held press closes at once.
        UsedPressRow{"EditCopyHeldThroughItsNotice",
                     "move 100 5\ndown left\nup left\nmove 100 34\ndown left\nwait 1", false},
        UsedPressRow{"NoticeOfFileInfo",
                     "move 20 5\ndown left\nup left\nmove 40 61\ndown left\nup left\n"
                     "move 180 90\ndown left",
                     false},
        UsedPressRow{"ErrorBoxOfAFailedLoad",
                     "move 20 5\ndown left\nup left\nmove 40 25\ndown left\nup left\n"
                     "type nosuchtile\nkey Enter\nmove 180 90\ndown left",
                     false}),
    [](const ::testing::TestParamInfo<UsedPressRow>& info) {
      return std::string(info.param.name);
    });

TEST_F(UsedPress, AfterTheReleaseAPressOnTheGridPaints) {
  t->ed.FileName = "kept";
  t->ed.LeftColour = 201;
  RunLoop(
      "move 20 5\ndown left\nup left\nmove 40 34\ndown left\nwait 2\nup left\n"
      "down left\nwait 2\nup left\nwait 1");
  // Cell (2, 2): its interior from (20, 32) and its Preview pixel (130, 27).
  EXPECT_EQ(t->Pixel(20, 32), 201);
  EXPECT_EQ(t->Pixel(130, 27), 201);
}

}  // namespace
}  // namespace tesselo
