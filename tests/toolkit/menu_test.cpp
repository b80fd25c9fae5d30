/*
 * Checks how the drop-down menus are drawn, lit, chosen from and closed. The Menus fixture fills
 * the screen with a pattern and keeps a copy, so each test can tell what a menu changed and
 * whether it was put back. Scripts move the mouse and press buttons; Run plays the press on the
 * title first and then hands the rest to the menu loop. A result without a value means the script
 * ran out with the menu still open. Script x positions count two to a screen pixel.
 */
#include "toolkit/menu.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "device/blocks.h"
#include "support/harness.h"
#include "toolkit_test_support.h"

namespace tesselo::toolkit {
namespace {

using toolkit_test::CountSteps;
using toolkit_test::FillPattern;
using toolkit_test::ScreenDump;
using toolkit_test::TakeSteps;
using toolkit_test::UntilScriptEnds;

// Both corners belong to the rectangle, as Holds tests with <= on every side.
struct Rect {
  int x1, y1, x2, y2;
  bool Holds(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// The area each menu saves, and the x of its highlight bars.
Rect SavedArea(int menu) {
  // The saved area can be larger than the frame drawn in it. Edit and Program start at y 10, one
  // row above their top edge, and Program ends at 43, three rows below its bottom edge at 40.
  switch (menu) {
    case kFileMenu:
      return {0, 11, 80, 94};
    case kEditMenu:
      return {37, 10, 117, 49};
    default:
      return {73, 10, 153, 43};
  }
}
int BarX(int menu) {
  return menu == kFileMenu ? 1 : menu == kEditMenu ? 38 : 74;
}
int TextX(int menu) {
  return menu == kFileMenu ? 4 : menu == kEditMenu ? 41 : 76;
}
// Must agree with the number of texts SetUp puts in each list, as the tests loop over items 1 to
// this count.
int ItemCount(int menu) {
  return menu == kFileMenu ? 9 : menu == kEditMenu ? 4 : 3;
}

class Menus : public ::testing::Test {
 protected:
  void SetUp() override {
    t.EnterGraphicsWithFontAndMouse();
    t.tk.menu.FileItems = {"New",     "Load...",    "Save",     "Save As...", "Close",
                           "Info...", "Options...", "Print...", "Exit"};
    t.tk.menu.EditItems = {"Undo", "Cut", "Copy", "Paste"};
    t.tk.menu.ProgramItems = {"Tile Editor", "Progger", "Font Wizard"};
    // The copy is taken last, after font, mouse and pattern are in place, so that it holds exactly
    // what a closed menu must leave behind.
    FillPattern(t.m);
    before = t.Screen();
  }

  // Takes the `opening` steps (the press on the title), then runs menu m's loop on `script`:
  // the loop's answer, or nullopt while the menu was still open when the script ended.
  std::optional<int> Run(int menu, std::string_view opening, std::string_view script,
                         const std::function<ItemPress(int)>& press = {}) {
    // The opening steps are used up before the loop starts, so the loop begins with the left
    // button already down, as it is after a press on the menu's title.
    t.Script(opening);
    TakeSteps(t.tk, CountSteps(opening));
    t.Script(script);
    return UntilScriptEnds([&] { return RunMenuLoop(t.tk, menu, press); });
  }

  // The colour of item k's bar, where no text is drawn.
  uint8_t Bar(int menu, int item) const { return t.Pixel(BarX(menu) + 1, 9 * item + 4); }
  // Tests one pixel of the left edge and one of the fill just inside it; the frame has 60 on its
  // left and top edges and 54 inside.
  bool MenuShown(int menu) const {
    const Rect area = SavedArea(menu);
    return t.Pixel(area.x1, 11) == 60 && t.Pixel(area.x1 + 1, 12) == 54;
  }
  void ExpectUnchangedOutside(const Rect& area) const {
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (area.Holds(x, y)) continue;
        // ASSERT_EQ leaves only this helper at the first difference; the calling test goes on.
        ASSERT_EQ(t.Pixel(x, y), before[y * 320 + x]) << "pixel " << x << "," << y;
      }
    }
  }
  // Some pixel of glyph row 1 of item k's text has `colour`.
  bool TextRowHas(int menu, int item, uint8_t colour) const {
    // Item k's first glyph row lies at y 9k + 5, so item 1's is at 14. The scan covers ten cells
    // of 6 pixels, and a single match is enough, because which pixels are inked depends on the
    // font. Plain text has 24 in this row and lit text 30.
    for (int x = TextX(menu); x < TextX(menu) + 60; ++x) {
      if (t.Pixel(x, 9 * item + 5) == colour) return true;
    }
    return false;
  }

  testing::ScratchDir dir;
  testing::TestProgram t;
  std::vector<uint8_t> before;
};

struct LayoutRow {
  int menu;
  int bottom;  // the bottom edge's row
};

void PrintTo(const LayoutRow& row, std::ostream* os) {
  *os << "menu " << row.menu;
}

class MenuLayout : public Menus, public ::testing::WithParamInterface<LayoutRow> {};

TEST_P(MenuLayout, DrawsFrameItemsAndSavesWhatWasUnder) {
  const LayoutRow row = GetParam();
  const Rect area = SavedArea(row.menu);
  DrawMenu(t.tk, row.menu);
  EXPECT_EQ(t.Pixel(area.x1, 11), 60);
  EXPECT_EQ(t.Pixel(area.x2 - 1, 11), 60);
  // The left edge stops one row above the bottom edge, which takes the corner: 60 at bottom - 1,
  // then 57 at bottom.
  EXPECT_EQ(t.Pixel(area.x1, row.bottom - 1), 60);
  EXPECT_EQ(t.Pixel(area.x1, row.bottom), 57);
  EXPECT_EQ(t.Pixel(area.x2, row.bottom), 57);
  EXPECT_EQ(t.Pixel(area.x2, 12), 57);
  EXPECT_EQ(t.Pixel(area.x1 + 1, 12), 54);
  EXPECT_EQ(t.Pixel(area.x2 - 1, row.bottom - 1), 54);
  for (int k = 1; k <= ItemCount(row.menu); ++k) {
    EXPECT_TRUE(TextRowHas(row.menu, k, 24)) << "item " << k << " plain";
  }
  // Rows saved but not drawn on keep their pixels.
  for (int y = area.y1; y <= area.y2; ++y) {
    // This applies to row 10 for Edit, and to rows 10 and 41 to 43 for Program; File's saved area
    // has no such rows.
    if (y < 11 || y > row.bottom) {
      EXPECT_EQ(t.Pixel(area.x1 + 5, y), before[y * 320 + area.x1 + 5]) << "row " << y;
    }
  }
  ExpectUnchangedOutside(area);
  // Putting the saved block back at the area's corner must give the first screen again, which
  // proves that the buffer was filled before anything was drawn.
  device::PutBlock(t.m, area.x1, area.y1, t.tk.SaveUnderBuffer);
  EXPECT_EQ(t.Screen(), before);
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuLayout,
                         ::testing::Values(LayoutRow{kFileMenu, 94}, LayoutRow{kEditMenu, 49},
                                           LayoutRow{kProgramMenu, 40}));

TEST_F(Menus, FileMenuHasItsSeparators) {
  DrawMenu(t.tk, kFileMenu);
  // Samples x 1, 14 and so on up to 79, both ends of the line included. Rows 57 and 84 are the
  // first rows of items 6 and 9, so the lines stand above "Info..." and "Exit".
  for (int x = 1; x <= 79; x += 13) {
    EXPECT_EQ(t.Pixel(x, 57), 56);
    EXPECT_EQ(t.Pixel(x, 84), 56);
  }
}

TEST_F(Menus, OtherNumbersDrawNothing) {
  DrawMenu(t.tk, 0);
  DrawMenu(t.tk, 4);
  EXPECT_EQ(t.Screen(), before);
}

// The name becomes part of the test's name, so it must be unique within its suite and made of
// letters and digits only.
struct ChooseRow {
  const char* name;
  int menu;
  const char* opening;
  const char* script;
  int item;
};

void PrintTo(const ChooseRow& row, std::ostream* os) {
  *os << row.name;
}

class MenuChoosing : public Menus, public ::testing::WithParamInterface<ChooseRow> {};

TEST_P(MenuChoosing, ChoosesTheItemUnderTheLeftButtonAndRestores) {
  const ChooseRow& row = GetParam();
  // The button is still down from the opening press, so moving onto an item is enough to choose
  // it; no release or second click is needed.
  EXPECT_EQ(Run(row.menu, row.opening, row.script), row.item);
  EXPECT_EQ(t.Screen(), before);
  // Choosing an item must not set the block; closing on the bar does.
  EXPECT_FALSE(t.tk.menu.MenuReopenBlock);
  EXPECT_TRUE(t.host.mouse().visible());
}

// The pointer rests on the bar at y 5. Mouse x 160 is screen pixel 80, which lies within Edit's
// frame from 37 to 117.
constexpr const char* kOnEdit = "move 160 5\ndown left";
constexpr const char* kOnFile = "move 20 5\ndown left";
constexpr const char* kOnProgram = "move 180 5\ndown left";

// Item k covers mouse rows 9k + 3 to 9k + 11, so y 20 is still item 1 and y 21 is item 2. Edit
// accepts x 74 to 234, which is twice its frame's 37 to 117. Program accepts 136 to 296, pixels 68
// to 148, although its frame is drawn from 73 to 153; the ProgramLeftOfFrame row holds that
// difference.
INSTANTIATE_TEST_SUITE_P(
    Rows, MenuChoosing,
    ::testing::Values(ChooseRow{"EditDragOntoUndo", kEditMenu, kOnEdit, "move 160 14", 1},
                      ChooseRow{"EditRowOneEnd", kEditMenu, kOnEdit, "move 160 20", 1},
                      ChooseRow{"EditRowTwoStart", kEditMenu, kOnEdit, "move 160 21", 2},
                      ChooseRow{"EditPasteLastRow", kEditMenu, kOnEdit, "move 160 47", 4},
                      ChooseRow{"EditBandEdges", kEditMenu, kOnEdit, "move 74 30", 3},
                      ChooseRow{"EditReleaseThenClick", kEditMenu, kOnEdit,
                                "up left\nmove 234 25\nwait 2\ndown left", 2},
                      ChooseRow{"FileExit", kFileMenu, kOnFile, "move 20 92", 9},
                      ChooseRow{"FileBandEnd", kFileMenu, kOnFile, "move 160 14", 1},
                      ChooseRow{"ProgramLeftOfFrame", kProgramMenu, kOnProgram, "move 140 14", 1},
                      ChooseRow{"ProgramBandStart", kProgramMenu, kOnProgram, "move 136 30", 3},
                      ChooseRow{"ProgramBandEnd", kProgramMenu, kOnProgram, "move 296 21", 2}),
    [](const ::testing::TestParamInfo<ChooseRow>& info) { return std::string(info.param.name); });

struct BarCloseRow {
  const char* name;
  int menu;
  const char* opening;
  const char* press;  // where the second press lands
};

void PrintTo(const BarCloseRow& row, std::ostream* os) {
  *os << row.name;
}

class MenuClosing : public Menus, public ::testing::WithParamInterface<BarCloseRow> {};

TEST_P(MenuClosing, ASecondPressOnTheBarClosesAndBlocksReopening) {
  const BarCloseRow& row = GetParam();
  // The release must come first, since a button held on the bar since opening does not close the
  // menu. The result 0 stands for no item.
  EXPECT_EQ(Run(row.menu, row.opening, std::string("up left\n") + row.press + "\ndown left"), 0);
  EXPECT_TRUE(t.tk.menu.MenuReopenBlock);
  EXPECT_EQ(t.Screen(), before);
  EXPECT_TRUE(t.host.mouse().visible());
}

// The bar reaches from y 0 to y 10, and only x values within the menu's own band count.
INSTANTIATE_TEST_SUITE_P(
    Rows, MenuClosing,
    ::testing::Values(BarCloseRow{"Edit", kEditMenu, kOnEdit, "move 100 10"},
                      BarCloseRow{"File", kFileMenu, kOnFile, "move 0 0"},
                      BarCloseRow{"ProgramLeftOfFrame", kProgramMenu, kOnProgram, "move 136 3"}),
    [](const ::testing::TestParamInfo<BarCloseRow>& info) { return std::string(info.param.name); });

struct IdleRow {
  const char* name;
  int menu;
  const char* opening;
  const char* script;
};

void PrintTo(const IdleRow& row, std::ostream* os) {
  *os << row.name;
}

class MenuIdle : public Menus, public ::testing::WithParamInterface<IdleRow> {};

TEST_P(MenuIdle, PressesAndPointerElsewhereLeaveTheMenuOpenAndUnlit) {
  const IdleRow& row = GetParam();
  // No value here means that the loop never returned, so the checks below look at a menu that is
  // still open.
  EXPECT_EQ(Run(row.menu, row.opening, row.script), std::nullopt);
  EXPECT_TRUE(MenuShown(row.menu));
  EXPECT_FALSE(t.tk.menu.MenuReopenBlock);
  EXPECT_FALSE(t.tk.menu.MenuHighlightShown);
  EXPECT_EQ(t.tk.menu.MenuHoverItem, 0);
  for (int k = 1; k <= ItemCount(row.menu); ++k) EXPECT_EQ(Bar(row.menu, k), 54) << "item " << k;
  ExpectUnchangedOutside(SavedArea(row.menu));
}

// The positions lie just outside the limits: x 72 is left of Edit's 74, x 162 right of File's 160,
// and y 11 falls between the bar and the first item. Program's y 40, 48 and 65 would be items 4, 5
// and 6 in a longer menu but lie below its third and last item.
INSTANTIATE_TEST_SUITE_P(
    Rows, MenuIdle,
    ::testing::Values(
        IdleRow{"OpeningPressHeldOnTheBar", kEditMenu, kOnEdit, "wait 2\nmove 200 5\nwait 2"},
        IdleRow{"BarOutsideTheBand", kEditMenu, kOnEdit, "up left\nmove 600 5\ndown left\nwait 2"},
        IdleRow{"BetweenBarAndFirstRow", kEditMenu, kOnEdit,
                "up left\nmove 160 11\ndown left\nwait 2"},
        IdleRow{"LeftOfTheBand", kEditMenu, kOnEdit, "up left\nmove 72 14\ndown left\nwait 2"},
        IdleRow{"BelowTheItems", kEditMenu, kOnEdit, "up left\nmove 160 50\ndown left\nwait 2"},
        IdleRow{"FileRightOfTheBand", kFileMenu, kOnFile,
                "up left\nmove 162 14\ndown left\nwait 2"},
        IdleRow{"ProgramRightPartOfFrame", kProgramMenu, kOnProgram,
                "up left\nmove 300 14\ndown left\nwait 2"},
        IdleRow{"ProgramRowsBeyondItsItems", kProgramMenu, kOnProgram,
                "up left\nmove 180 40\nwait 1\nmove 180 48\nwait 1\nmove 180 65\ndown left\nwait "
                "2"}),
    [](const ::testing::TestParamInfo<IdleRow>& info) { return std::string(info.param.name); });

struct HoverRow {
  const char* name;
  int menu;
  const char* opening;
  const char* script;
  int lit;
};

void PrintTo(const HoverRow& row, std::ostream* os) {
  *os << row.name;
}

class MenuHover : public Menus, public ::testing::WithParamInterface<HoverRow> {};

TEST_P(MenuHover, LightsTheItemUnderThePointer) {
  const HoverRow& row = GetParam();
  EXPECT_EQ(Run(row.menu, row.opening, row.script), std::nullopt);
  for (int k = 1; k <= ItemCount(row.menu); ++k) {
    // Testing every bar also catches an old highlight left behind on another item.
    EXPECT_EQ(Bar(row.menu, k), k == row.lit ? 57 : 54) << "item " << k;
  }
  EXPECT_TRUE(TextRowHas(row.menu, row.lit, 30));
  EXPECT_EQ(t.tk.menu.MenuLitItem, row.lit);
  EXPECT_EQ(t.tk.menu.MenuHoverItem, row.lit);
  EXPECT_TRUE(t.tk.menu.MenuHighlightShown);
  EXPECT_TRUE(t.host.mouse().visible());
}

// Rows follow the same 9k + 3 to 9k + 11 rule: y 92 is the last row of item 9 and y 32 lies in
// item 3.
INSTANTIATE_TEST_SUITE_P(
    Rows, MenuHover,
    ::testing::Values(
        HoverRow{"ProgramLeftOfFrame", kProgramMenu, kOnProgram, "up left\nmove 140 14\nwait 2", 1},
        HoverRow{"EditBandEnd", kEditMenu, kOnEdit, "up left\nmove 234 23\nwait 2", 2},
        HoverRow{"FileExit", kFileMenu, kOnFile, "up left\nmove 0 92\nwait 2", 9},
        // Leaving the items keeps the last highlight.
        HoverRow{"LeftTheItems", kEditMenu, kOnEdit,
                 "up left\nmove 160 32\nwait 2\nmove 160 5\nwait 2\nmove 300 30\nwait 1", 3}),
    [](const ::testing::TestParamInfo<HoverRow>& info) { return std::string(info.param.name); });

// One pass takes the old highlight off and the next one lights the new item. The dump between them
// must therefore show both bars plain at 54, where a direct change would already show item 2 at
// 57.
TEST_F(Menus, MovingToTheNextItemTakesTwoPasses) {
  const auto result = Run(kEditMenu, kOnEdit,
                          "up left\nmove 160 14\ndump one.dat\nmove 160 23\ndump off.dat\nwait "
                          "1\ndump two.dat\nwait 1");
  EXPECT_EQ(result, std::nullopt);
  struct Stage {
    const char* file;
    uint8_t bar1, bar2;
  };
  const Stage stages[] = {{"one.dat", 57, 54}, {"off.dat", 54, 54}, {"two.dat", 54, 57}};
  for (const Stage& stage : stages) {
    const ScreenDump dump(stage.file);
    // Column 39 is one pixel inside Edit's bars and rows 13 and 22 belong to items 1 and 2, the
    // same spots Bar reads; the dump is needed because these screens are gone when the loop ends.
    EXPECT_EQ(dump.at(39, 13), stage.bar1) << stage.file;
    EXPECT_EQ(dump.at(39, 22), stage.bar2) << stage.file;
  }
  // Taken back to plain: the text in body shading again.
  EXPECT_TRUE(TextRowHas(kEditMenu, 1, 24));
  EXPECT_TRUE(TextRowHas(kEditMenu, 2, 30));
}

TEST_F(Menus, AHighlightLeftByTheLastMenuIsTakenOffOnTheFirstPass) {
  // Sets the state as if another menu had closed with item 3 lit. The loop must clear the
  // highlight flag and set the lit item back to 1 on its first pass, with the opening press still
  // noted as held.
  t.tk.menu.MenuHighlightShown = true;
  t.tk.menu.MenuLitItem = 3;
  t.tk.menu.MenuHoverItem = 3;
  EXPECT_EQ(Run(kEditMenu, kOnEdit, "wait 1"), std::nullopt);
  EXPECT_FALSE(t.tk.menu.MenuHighlightShown);
  EXPECT_EQ(t.tk.menu.MenuLitItem, 1);
  EXPECT_TRUE(t.tk.menu.MenuPressHeld);
  EXPECT_TRUE(TextRowHas(kEditMenu, 1, 24));
}

TEST_F(Menus, ReopenBlockReturnsAtOnce) {
  t.tk.menu.MenuReopenBlock = true;
  t.tk.menu.MenuHoverItem = 4;
  t.tk.menu.MenuLitItem = 3;
  const uint64_t polls = t.host.polls();
  EXPECT_EQ(RunMenuLoop(t.tk, kEditMenu), 0);
  // An unchanged poll count shows that the loop left before reading any input. It still resets the
  // hover item to 0 and the lit item to 1, but leaves the block set, so clearing it is not this
  // call's work.
  EXPECT_EQ(t.host.polls(), polls);
  EXPECT_EQ(t.Screen(), before);
  EXPECT_EQ(t.tk.menu.MenuHoverItem, 0);
  EXPECT_EQ(t.tk.menu.MenuLitItem, 1);
  EXPECT_TRUE(t.tk.menu.MenuReopenBlock);
}

// Pairs an answer of the press callback with its effect: an ignored press keeps the loop running,
// and a chosen item ends it with or without putting the screen back.
struct PressRow {
  const char* name;
  const char* script;
  ItemPress how;
  std::optional<int> result;
  bool menu_left_drawn;
};

void PrintTo(const PressRow& row, std::ostream* os) {
  *os << row.name;
}

class MenuPressRule : public Menus, public ::testing::WithParamInterface<PressRow> {};

TEST_P(MenuPressRule, DecidesPerItem) {
  const PressRow& row = GetParam();
  std::vector<int> asked;
  const auto result = Run(kFileMenu, kOnFile, row.script, [&](int item) {
    asked.push_back(item);
    return row.how;
  });
  EXPECT_EQ(result, row.result);
  ASSERT_FALSE(asked.empty());
  // The fallback of 1 fits the ignored row, whose pointer rests on item 1 at y 14; an ignored row
  // for another item would need its own expected number.
  EXPECT_EQ(asked.back(), row.result.value_or(1));
  EXPECT_EQ(MenuShown(kFileMenu), row.menu_left_drawn);
  // The whole screen is compared only where the menu was taken away; after kChooseWithoutRestore
  // it is still drawn.
  if (!row.menu_left_drawn) {
    EXPECT_EQ(t.Screen(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MenuPressRule,
    ::testing::Values(
        PressRow{"IgnoredStaysOpen", "move 20 14\nwait 2", ItemPress::kIgnore, std::nullopt, true},
        PressRow{"ChosenWithoutRestore", "move 20 88", ItemPress::kChooseWithoutRestore, 9, true},
        PressRow{"Chosen", "move 20 60", ItemPress::kChoose, 6, false}),
    [](const ::testing::TestParamInfo<PressRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tesselo::toolkit
