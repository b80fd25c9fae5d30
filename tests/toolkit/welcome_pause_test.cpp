/*
 * Runs pauses and the welcome box against a scripted host and checks the host's clock, the screen
 * and the keys left over. The first pause of a program calibrates, so the timing tests make one
 * before they measure. The welcome tests end either when the box closes or when the script runs
 * out, which leaves the box on the screen to be looked at.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "device/text.h"
#include "support/harness.h"
#include "toolkit/boxes.h"
#include "toolkit_test_support.h"

namespace tesselo::toolkit {
namespace {

using toolkit_test::FillPattern;
using toolkit_test::ScreenDump;
using toolkit_test::UntilScriptEnds;

TEST(Pause, FirstCallOnlyCalibrates) {
  testing::TestProgram t;
  const double start = t.host.NowMilliseconds();
  Pause(t.tk, 500);
  EXPECT_TRUE(t.tk.PauseCalibrated);
  // Half a second was asked for, but the calibrating call returns after its own short measurement
  // without waiting the rest.
  EXPECT_LT(t.host.NowMilliseconds() - start, 110);
}

struct WaitRow {
  float milliseconds;
  double at_least;
  double at_most;
};

void PrintTo(const WaitRow& row, std::ostream* os) {
  *os << row.milliseconds << " ms";
}

class PauseWaits : public ::testing::TestWithParam<WaitRow> {};

TEST_P(PauseWaits, AfterCalibrationTakesAboutTheTimeAsked) {
  const WaitRow row = GetParam();
  testing::TestProgram t;
  // This call is spent on calibration; without it the measured pause would be the calibrating one,
  // whatever time was asked.
  Pause(t.tk, 500);
  const double start = t.host.NowMilliseconds();
  Pause(t.tk, row.milliseconds);
  const double waited = t.host.NowMilliseconds() - start;
  EXPECT_GE(waited, row.at_least);
  EXPECT_LE(waited, row.at_most);
  EXPECT_EQ(t.host.polls(), 0u) << "a pause takes no input";
}

// Zero and negative times must not move the clock at all.
INSTANTIATE_TEST_SUITE_P(Milliseconds, PauseWaits,
                         ::testing::Values(WaitRow{500, 500, 520}, WaitRow{150, 150, 160},
                                           WaitRow{0, 0, 0}, WaitRow{-20, 0, 0}));

TEST(WaitForLeftPressOrKey, TheRightButtonDoesNotEndIt) {
  testing::TestProgram t("down right\nwait 3\nup right\ndown left\nkey z\nwait 2");
  t.EnterGraphicsWithFontAndMouse();
  WaitForLeftPressOrKey(t.tk);
  // Ended by the left press: the key typed after it still waits.
  EXPECT_EQ(device::PollKey(t.m), "z");
}

struct WelcomeRow {
  const char* name;
  const char* script;
  bool closes;
};

void PrintTo(const WelcomeRow& row, std::ostream* os) {
  *os << row.name;
}

using Welcome = toolkit_test::PatternedScreenTest<WelcomeRow>;

TEST_P(Welcome, ClosesOnLeftPressOrKeyAndPutsTheScreenBack) {
  const WelcomeRow& row = GetParam();
  const std::vector<uint8_t> before = t.Screen();
  // The dump is the script's first step, so it is taken at the box's first look at the input, when
  // the box is drawn but not yet closed.
  t.Script(std::string("dump shown.dat\n") + row.script);
  const auto closed = UntilScriptEnds([&] {
    ShowWelcome(t.tk);
    return true;
  });
  // No value means the script ran out while the box still waited, as it must after a right click
  // alone.
  EXPECT_EQ(closed.has_value(), row.closes);

  const ScreenDump shown("shown.dat");
  EXPECT_EQ(shown.at(40, 40), 60);
  EXPECT_EQ(shown.at(40, 169), 60);
  EXPECT_EQ(shown.at(280, 170), 51);
  EXPECT_EQ(shown.at(41, 41), 54);
  EXPECT_EQ(shown.at(279, 169), 54);
  EXPECT_EQ(shown.at(39, 40), before[40 * 320 + 39]);
  EXPECT_TRUE(t.tk.PauseCalibrated) << "the welcome box makes the first pause";
  // A box left by the end of the script has not put the screen back, so there is nothing more to
  // compare.
  if (!row.closes) return;
  EXPECT_EQ(t.Screen(), before);
  EXPECT_TRUE(t.host.mouse().visible());
  // A key that closed the box was used up.
  EXPECT_EQ(device::PollKey(t.m), "");
}

// The two LeftClickAtOnce rows release the button in the step right after the press, and the press
// must still count.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Welcome,
    ::testing::Values(WelcomeRow{"Key", "wait 2\nkey q\nwait 4", true},
                      WelcomeRow{"LeftPress", "move 100 100\ndown left\nwait 4", true},
                      WelcomeRow{"RightClickThenKey", "down right\nup right\nkey q\nwait 4", true},
                      WelcomeRow{"RightClickOnly", "down right\nwait 2\nup right\nwait 2", false},
                      WelcomeRow{"LeftClickAtOnce", "down left\nup left\nwait 2", true},
                      WelcomeRow{"LeftClickAtOnceAfterAPoll", "wait 1\ndown left\nup left\nwait 2",
                                 true}),
    [](const ::testing::TestParamInfo<WelcomeRow>& info) { return std::string(info.param.name); });

TEST(Welcome, CentresItsTextsWithTheirBlanks) {
  testing::TestProgram t("wait 1");
  t.EnterGraphicsWithFontAndMouse();
  // Every character one solid cell: the ink shows where each line starts and ends.
  for (int code = 32; code <= 126; ++code) toolkit_test::SetSolidGlyph(t.tk, code);
  UntilScriptEnds([&] {
    ShowWelcome(t.tk);
    return true;
  });
  struct Line {
    int y, left, right;
    uint8_t top_colour;
  };
  // At 6 pixels a character, 28 characters take 168 pixels, 76 to 243. In each row left + right is
  // 319, which centres the line. Blanks are solid here too, so they count towards the width.
  const Line lines[] = {
      {45, 76, 243, 30},   // 28 characters, colour 31 step -1
      {61, 43, 276, 24},   // 39 characters
      {113, 97, 222, 71},  // "Press a key to go on!"
      {133, 49, 270, 41},  // 37 characters
      {159, 100, 219, 173},
  };
  for (const Line& line : lines) {
    SCOPED_TRACE("row " + std::to_string(line.y));
    EXPECT_EQ(t.Pixel(line.left - 1, line.y), 54);
    EXPECT_EQ(t.Pixel(line.left, line.y), line.top_colour);
    EXPECT_EQ(t.Pixel(line.right, line.y), line.top_colour);
    EXPECT_EQ(t.Pixel(line.right + 1, line.y), 54);
  }
}

}  // namespace
}  // namespace tesselo::toolkit
