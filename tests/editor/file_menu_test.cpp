// The File menu, driven by scripts: prompts, names, blanking, undo after a load, and Exit.
#include "editor/file_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "device/screen.h"
#include "editor/editor.h"
#include "editor/editor_fixture.h"
#include "platform/host.h"
#include "toolkit/boxes.h"

namespace tesselo::editor::test {
namespace {

// Plays queued mouse and key steps into FileMenu, then compares the screen, the fields of ed and
// the files in dir with what the chosen item should leave. ChooseFileItem queues the presses that
// pick an item and t.Script adds the keys that follow, so both come before the FileMenu call that
// uses them up. A dump step writes the screen to a file in dir while a box is still showing, which
// lets a test inspect a prompt that is gone when FileMenu returns. Dumps therefore appear in the
// directory listings beside the tile files.
class FileMenuTest : public EditorTest {
 protected:
  // The prompt box with `title` as DrawPromptBox draws it over the current screen.
  std::vector<uint8_t> PromptBoxAsDrawn(std::string_view title) {
    // The copy must be taken between drawing and removing. Region includes both corners, so this
    // is 71 by 42 pixels, the same rectangle that DumpedPromptBox cuts from a dump.
    toolkit::DrawPromptBox(t.tk, title);
    std::vector<uint8_t> box = Region(t.Screen(), 120, 80, 190, 121);
    toolkit::RemovePromptBox(t.tk);
    return box;
  }

  std::vector<uint8_t> DumpedPromptBox(const std::string& dump) const {
    return Region(DumpedScreen(dir, dump), 120, 80, 190, 121);
  }
};

TEST_F(FileMenuTest, SaveWithoutANameAndSaveAsAskForTheName) {
  struct Row {
    int item;
    std::string file_name;  // FileName before
  };
  // Item 3 asks only because the name is empty, while item 4 asks even when "old" is already
  // there.
  const std::vector<Row> rows = {{3, ""}, {4, ""}, {4, "old"}};
  OpenTileEditor(ed);
  PaintPattern();
  const std::vector<uint8_t> screen = t.Screen();
  const std::vector<uint8_t> prompt = PromptBoxAsDrawn("Save As...");
  for (const Row& r : rows) {
    SCOPED_TRACE("item " + std::to_string(r.item) + ", FileName \"" + r.file_name + "\"");
    ed.FileName = r.file_name;
    ChooseFileItem(r.item);
    // The dump comes before the typing, so the prompt is captured with nothing entered and can
    // equal a freshly drawn box.
    t.Script("dump prompt.bin\ntype x\nkey Enter\n");
    FileMenu(ed);
    EXPECT_EQ(t.host.steps_left(), 0u);
    EXPECT_EQ(DumpedPromptBox("prompt.bin"), prompt);
    EXPECT_EQ(ed.FileName, "x");
    const std::vector<uint8_t> saved = dir.Read("x.tsl");
    // A 16 x 16 tile gives 11 leading bytes and 256 pixels, 267 in all; index 11 is the pixel at
    // (0, 0).
    ASSERT_EQ(saved.size(), 267u);
    EXPECT_EQ(saved[11], Pattern(0, 0));
    EXPECT_EQ(t.Screen(), screen);
    // Each row saves to the same name, so the file must go or the next row could pass on an old
    // one.
    std::filesystem::remove(dir.path() / "x.tsl");
  }
}

TEST_F(FileMenuTest, SaveAfterSaveAsWritesWithoutAPrompt) {
  OpenTileEditor(ed);
  ChooseFileItem(4);
  t.Script("type x.y\nkey Enter\n");
  FileMenu(ed);
  EXPECT_EQ(ed.FileName, "x.y");
  // With the first file deleted, finding x.tsl again proves that item 3 wrote it.
  std::filesystem::remove(dir.path() / "x.tsl");
  // This is the Preview's top left pixel, changed on the screen alone. Reading 250 back at byte 11
  // shows that Save takes its pixels from the screen at that moment.
  device::SetPixel(t.m, int16_t{129}, int16_t{26}, 250);
  // No keys follow: a prompt would run the script out.
  ChooseFileItem(3);
  FileMenu(ed);
  ASSERT_TRUE(dir.Exists("x.tsl"));
  EXPECT_EQ(dir.Read("x.tsl")[11], 250);
  EXPECT_EQ(ed.FileName, "x.y");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"x.tsl"});
}

TEST_F(FileMenuTest, CancelledPromptsChangeNothingButTheName) {
  struct Row {
    int item;
    std::string title;
    std::string file_name;  // FileName afterwards
  };
  // Esc in Load... and Save As... forgets the name, so the next Save asks again.
  const std::vector<Row> rows = {{1, "New...", "old"}, {2, "Load...", ""}, {4, "Save As...", ""}};
  // The name typed below belongs to a real 3 x 3 tile. If Esc were taken for Enter, Load... would
  // find it and TileWidth would no longer be 16.
  dir.Write("ab.tsl", PatternTileFile(3, 3));
  OpenTileEditor(ed);
  PaintPattern();
  const std::vector<uint8_t> screen = t.Screen();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.title);
    const std::vector<uint8_t> prompt = PromptBoxAsDrawn(r.title);
    ed.FileName = "old";
    ChooseFileItem(r.item);
    t.Script("dump prompt.bin\ntype ab\nkey Esc\n");
    FileMenu(ed);
    EXPECT_EQ(t.host.steps_left(), 0u);
    EXPECT_EQ(DumpedPromptBox("prompt.bin"), prompt);
    EXPECT_EQ(ed.FileName, r.file_name);
    EXPECT_EQ(t.Screen(), screen);
    EXPECT_EQ(ed.TileWidth, 16);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"ab.tsl", "prompt.bin"}));
  }
}

TEST_F(FileMenuTest, NewAndCloseBlankTheTileButKeepItsSize) {
  struct Row {
    int item;
    std::string keys;
    std::string file_name;  // FileName afterwards
  };
  // Close takes no keys because it shows no prompt. New keeps the typed name, yet the empty
  // listing below shows that it creates no file.
  const std::vector<Row> rows = {{1, "type n\nkey Enter\n", "n"}, {5, "", ""}};
  OpenTileEditor(ed);
  for (const Row& r : rows) {
    SCOPED_TRACE("item " + std::to_string(r.item));
    PaintPattern();
    SetSize(7, 9);
    ed.FileName = "old";
    ChooseFileItem(r.item);
    t.Script(r.keys);
    FileMenu(ed);
    EXPECT_EQ(ed.FileName, r.file_name);
    // The Preview is 20 x 20, so all 400 pixels must be 0, including those outside the 7 x 9 tile.
    EXPECT_EQ(Preview(), std::vector<uint8_t>(400, 0));
    for (int j = 1; j <= 20; ++j) {
      for (int i = 1; i <= 20; ++i) ASSERT_EQ(Cell(i, j), 0) << "cell " << i << ", " << j;
    }
    // The outline follows the size: its right side is at 5 * 7 + 14 = 49 and its bottom at 5 * 9 +
    // 26 = 71.
    EXPECT_TRUE(GridLinesWithOutline(49, 71));
    EXPECT_EQ(ed.TileWidth, 7);
    EXPECT_EQ(ed.TileHeight, 9);
    EXPECT_TRUE(dir.List().empty());
  }
}

TEST_F(FileMenuTest, UndoAfterLoadRestoresTheSnapshotButNotTheSize) {
  dir.Write("ten.tsl", PatternTileFile(10, 12));
  OpenTileEditor(ed);
  const std::vector<uint8_t> opened = Preview();
  ChooseFileItem(2);
  t.Script("type ten\nkey Enter\n");
  FileMenu(ed);
  EXPECT_EQ(ed.FileName, "ten");
  ASSERT_EQ(ed.TileWidth, 10);
  ASSERT_EQ(ed.TileHeight, 12);
  // Unless the load changed the Preview, the comparison after UndoTile would prove nothing.
  ASSERT_NE(Preview(), opened);
  UndoTile(ed);
  EXPECT_EQ(Preview(), opened);
  // Cells count from 1 and the Preview vector from 0, so cell (1, 1) matches element 0. The grid
  // must be redrawn as well as the Preview.
  EXPECT_EQ(Cell(1, 1), opened[0]);
  EXPECT_EQ(ed.TileWidth, 10);
  EXPECT_EQ(ed.TileHeight, 12);
}

TEST_F(FileMenuTest, BeforeTheEditorOpensTileItemsLeaveTheMenuOpen) {
  const std::vector<uint8_t> screen = t.Screen();
  ed.FileName = "old";
  // All five choices are queued for a single FileMenu call. Had one of them closed the menu, the
  // call would return with steps left over.
  for (int k = 1; k <= 5; ++k) ChooseFileItem(k);
  // Still open: a press on the bar closes it.
  t.Script("dump menu.bin\nmove 20 5\ndown left\n");
  FileMenu(ed);
  EXPECT_EQ(t.host.steps_left(), 0u);
  const std::vector<uint8_t> menu = DumpedScreen(dir, "menu.bin");
  EXPECT_EQ(menu[11 * 320 + 0], 60) << "the menu's top edge";
  EXPECT_EQ(menu[50 * 320 + 80], 57) << "the menu's right edge";
  EXPECT_EQ(t.Screen(), screen);
  EXPECT_EQ(ed.FileName, "old");
  EXPECT_FALSE(ed.EditorActive);
  // The closing press has no release in the script, and the flag is expected to be set still when
  // FileMenu returns.
  EXPECT_TRUE(t.tk.menu.MenuReopenBlock);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"menu.bin"});
}

TEST_F(FileMenuTest, NoticeItemsWorkBeforeTheEditorOpens) {
  const std::vector<uint8_t> screen = t.Screen();
  for (int k : {6, 7, 8}) {
    SCOPED_TRACE("item " + std::to_string(k));
    ChooseFileItem(k);
    t.Script("dump notice.bin\nkey Esc\n");
    FileMenu(ed);
    EXPECT_EQ(t.host.steps_left(), 0u);
    const std::vector<uint8_t> notice = DumpedScreen(dir, "notice.bin");
    // Indices are y * 320 + x, so these are the points (79, 77) and (80, 78), one step diagonally
    // into the box.
    EXPECT_EQ(notice[77 * 320 + 79], 60);
    EXPECT_EQ(notice[78 * 320 + 80], 54);
    EXPECT_EQ(t.Screen(), screen);
  }
}

TEST_F(FileMenuTest, ExitEndsTheProgramAtOnceWithTheMenuOnScreen) {
  for (bool editor_open : {false, true}) {
    SCOPED_TRACE(editor_open ? "editor open, tile changed" : "editor not open");
    if (editor_open) {
      OpenTileEditor(ed);
      PaintPattern();
    }
    ChooseFileItem(9);
    // Steps left over show that the end did not come from the script running out.
    t.Script("wait 50\n");
    // Exit leaves FileMenu by throwing ProgramExit, so a normal return is the failure and the
    // status is read in the handler.
    try {
      FileMenu(ed);
      ADD_FAILURE() << "FileMenu returned";
    } catch (const platform::ProgramExit& exit) {
      EXPECT_EQ(exit.status, 0);
    }
    EXPECT_GT(t.host.steps_left(), 0u);
    // This is the same top edge pixel that the open menu shows in the dump test above, so the exit
    // must not restore the screen first.
    EXPECT_EQ(t.Pixel(0, 11), 60) << "the menu was taken off the screen";
    EXPECT_TRUE(dir.List().empty());
  }
}

}  // namespace
}  // namespace tesselo::editor::test
