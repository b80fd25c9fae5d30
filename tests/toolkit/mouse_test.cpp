/*
 * Checks the mouse calls at two levels. RecordedProgram notes the number of each driver function
 * called and lets a test fill in the registers that come back, while TestProgram runs a scripted
 * mouse for the pointer limits and the missing driver. The startup tests rely on a failed start
 * arriving as a ProgramExit exception, so the test itself can go on.
 */
#include "toolkit/mouse.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "device/screen.h"
#include "support/harness.h"
#include "toolkit_test_support.h"

namespace tesselo::toolkit {
namespace {

using toolkit_test::RecordedProgram;

// bx is the raw button word from the driver; left and right are the expected answers, -1 for
// pressed and 0 for not.
struct ButtonRow {
  int16_t bx;
  int16_t left;
  int16_t right;
};

void PrintTo(const ButtonRow& row, std::ostream* os) {
  *os << "bx " << row.bx;
}

class ReadMouseButtons : public ::testing::TestWithParam<ButtonRow> {};

TEST_P(ReadMouseButtons, TestsBitsZeroAndOneApart) {
  const ButtonRow row = GetParam();
  RecordedProgram p("");
  p.host.answer = [&](platform::MouseRegisters& regs) {
    regs.bx = row.bx;
    regs.cx = 640;
    regs.dx = 200;
  };
  const MouseState state = ReadMouse(p.tk);
  EXPECT_EQ(state.left, row.left);
  EXPECT_EQ(state.right, row.right);
  EXPECT_EQ(state.x, 640);
  EXPECT_EQ(state.y, 200);
  // One read must make exactly one driver call, function 3, so that buttons and position come from
  // the same moment.
  EXPECT_EQ(p.host.calls, std::vector<int16_t>{3});
}

// Only bits 0 and 1 may count: 6 is binary 110, so the right button is down, the left is up and
// bit 2 is ignored.
INSTANTIATE_TEST_SUITE_P(Bits, ReadMouseButtons,
                         ::testing::Values(ButtonRow{0, 0, 0}, ButtonRow{1, -1, 0},
                                           ButtonRow{2, 0, -1}, ButtonRow{3, -1, -1},
                                           ButtonRow{4, 0, 0},  // the middle button
                                           ButtonRow{6, 0, -1}, ButtonRow{-1, -1, -1}));

struct RangeRow {
  const char* move;
  int16_t x;
  int16_t y;
};

void PrintTo(const RangeRow& row, std::ostream* os) {
  *os << row.move;
}

class MouseRange : public ::testing::TestWithParam<RangeRow> {};

TEST_P(MouseRange, KeepsThePointerInsideTheLimits) {
  const RangeRow row = GetParam();
  testing::TestProgram t(row.move);
  // The reset comes before the range because a driver reset puts the limits back to their
  // defaults.
  ASSERT_EQ(ResetMouse(t.tk), -1);
  SetMouseRange(t.tk, 10, 20, 100, 50);
  const MouseState state = ReadMouse(t.tk);
  EXPECT_EQ(state.x, row.x);
  EXPECT_EQ(state.y, row.y);
}

INSTANTIATE_TEST_SUITE_P(Limits, MouseRange,
                         ::testing::Values(RangeRow{"move 0 0", 10, 20},
                                           RangeRow{"move 999 999", 100, 50},
                                           RangeRow{"move 60 30", 60, 30}));

TEST(MouseDriverCalls, ShowAndHideUseTheirFunctions) {
  RecordedProgram p("");
  ResetMouse(p.tk);
  HideMouse(p.tk);
  ShowMouse(p.tk);
  SetMouseRange(p.tk, 0, 0, 640, 200);
  // In the driver's numbering 0 resets, 1 shows, 2 hides, and 7 and 8 set the horizontal and
  // vertical limits, which is why the hide made first appears as 2 before 1.
  EXPECT_EQ(p.host.calls, (std::vector<int16_t>{0, 2, 1, 7, 8}));
}

struct ResetRow {
  int16_t answer;
  bool starts;
};

void PrintTo(const ResetRow& row, std::ostream* os) {
  *os << "reset answers " << row.answer;
}

class InitMouseReset : public ::testing::TestWithParam<ResetRow> {};

TEST_P(InitMouseReset, EndsWithStatusOneUnlessTheDriverAnswersMinusOne) {
  const ResetRow row = GetParam();
  RecordedProgram p("");
  p.host.answer = [&](platform::MouseRegisters& regs) {
    // Changes only the reset's answer; the other calls keep their registers.
    if (regs.ax == 0) regs.ax = row.answer;
  };
  device::EnterGraphicsMode(p.m);
  if (row.starts) {
    EXPECT_NO_THROW(InitMouse(p.tk));
    return;
  }
  try {
    InitMouse(p.tk);
    ADD_FAILURE() << "the program went on without a mouse";
  } catch (const platform::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 1);
  }
}

// Only -1 counts as a working driver: 1 and 0x7fff are not zero either, yet must still end the
// program.
INSTANTIATE_TEST_SUITE_P(Answers, InitMouseReset,
                         ::testing::Values(ResetRow{-1, true}, ResetRow{0, false},
                                           ResetRow{1, false}, ResetRow{0x7fff, false}));

TEST(InitMouse, WithoutADriverSaysSoOnScreenAndStandardError) {
  testing::TestProgram t("nomouse");
  t.EnterGraphics();
  ::testing::internal::CaptureStderr();
  // Starts at a value other than 1, so a start that wrongly succeeds fails the status check below.
  int status = -1;
  try {
    InitMouse(t.tk);
  } catch (const platform::ProgramExit& exit) {
    status = exit.status;
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("Mouse not found"), std::string::npos) << err;
  // The line is printed at the first text cell row, 15 characters of 8 pixels.
  int ink = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 15 * 8; ++x) ink += t.Pixel(x, y) != 0 ? 1 : 0;
  }
  EXPECT_GT(ink, 0);
  // The pixel row just below the first text row must be black, so the message stays within one
  // line.
  for (int x = 0; x < 320; ++x) EXPECT_EQ(t.Pixel(x, 8), 0) << "x " << x;
}

}  // namespace
}  // namespace tesselo::toolkit
