// Start-up, the welcome box and the three menus, clicked as a person clicks them, and the end
// of the program when its window is closed.
#include <string>
#include <vector>

#include "e2e/window_fixture.h"

namespace tesselo::e2e {
namespace {

struct MenuCase {
  const char* name;
  int title_x;  // driver x of a point on the title
  std::vector<TesseloWindow::Dot> drawn;
};

TEST_F(WindowTest, WelcomeBoxThenEachMenuOpensAndClosesThenTheWindowCloses) {
  // The screen once the box is gone: start-up's screen, which a command line without a switch
  // shows without the box.
  const ScreenDump start = HeadlessScreen({"x"}, "");

  TesseloWindow w(x_, {});
  ASSERT_TRUE(w.found());
  ASSERT_TRUE(w.WaitForDots("the welcome box",
                            {{40, 40, kLight},
                             {40, 170, kDark},
                             {40, 169, kLight},
                             {280, 40, kDark},
                             {280, 170, kDark},
                             {42, 42, kFace},
                             {278, 168, kFace}},
                            palette_));

  w.ClickAt(400, 190);
  w.WaitFor("the start screen without the box",
            [&](const WindowShot& s) { return s.Differences(start, PointerCover(400, 190)); });

  const std::vector<MenuCase> menus = {
      {"File",
       20,
       {{40, 11, kLight},
        {0, 50, kLight},
        {40, 94, kMenuShade},
        {80, 50, kMenuShade},
        {40, 57, kSeparator},
        {40, 84, kSeparator},
        {70, 30, kFace}}},
      {"Edit",
       100,
       {{77, 11, kLight},
        {37, 30, kLight},
        {77, 49, kMenuShade},
        {117, 30, kMenuShade},
        {110, 45, kFace}}},
      {"Program",
       200,
       {{113, 11, kLight},
        {73, 25, kLight},
        {113, 40, kMenuShade},
        {153, 25, kMenuShade},
        {150, 35, kFace}}},
  };
  for (const MenuCase& menu : menus) {
    SCOPED_TRACE(menu.name);
    w.ClickAt(menu.title_x, 5);
    ASSERT_TRUE(w.WaitForDots(std::string("the menu ") + menu.name, menu.drawn, palette_));
    // The pointer's black tip where the driver has the pointer.
    EXPECT_EQ(w.Shot().value().Screen(menu.title_x / 2, 5), 0u);
    // A second click on the bar closes the menu and puts the screen back.
    w.ClickAt(menu.title_x, 5);
    w.WaitFor("the menu to close", [&](const WindowShot& s) {
      return s.Differences(start, PointerCover(menu.title_x, 5));
    });
  }

  w.Close();
  EXPECT_EQ(w.WaitForExit(), 0) << w.ErrorOutput();
}

}  // namespace
}  // namespace tesselo::e2e
