/*
 * Drives a mouse driver through its register interface, where ax selects the function: 0 resets, 1
 * shows, 2 hides, 3 reads position and buttons, 7 and 8 set the horizontal and vertical limits.
 * The pointer's state comes in by another way, either set directly or taken one step at a time
 * from a PointerQueue, and the tests read it back mostly with function 3. Reset also restores the
 * limits, so a program's own limits have to be set after it.
 */
#include "platform/mouse_driver.h"

#include <gtest/gtest.h>

#include <string>

namespace tesselo::platform {
namespace {

class MouseDriverTest : public ::testing::Test {
 protected:
  // Passes a copy of the registers and returns what the driver left in them, so a test can compare
  // every register after the call.
  MouseRegisters Call(int16_t ax, int16_t cx = 0, int16_t dx = 0) {
    MouseRegisters regs{ax, 0, cx, dx};
    driver.Call(regs);
    return regs;
  }
  // What the program does at start-up: reset, show, limits 0..640 x 0..200.
  void Start() {
    // Reset has to come first: it puts the limits back to 0..639 and 0..199 and would undo the two
    // calls that widen them.
    Call(0);
    Call(1);
    Call(7, 0, 640);
    Call(8, 0, 200);
  }

  MouseDriver driver;
};

TEST_F(MouseDriverTest, ResetAnswersPresentAndRestoresItsState) {
  Start();
  driver.MoveTo(10, 10);
  driver.SetButton(0, true);
  MouseRegisters reset = Call(0);
  EXPECT_EQ(reset.ax, -1);
  EXPECT_EQ(reset.bx, 2);
  EXPECT_FALSE(driver.visible());
  EXPECT_EQ(driver.show_count(), -1);
  MouseRegisters read = Call(3);
  EXPECT_EQ(read.cx, 320);
  EXPECT_EQ(read.dx, 100);
  EXPECT_EQ(read.bx, 1) << "buttons are kept";
  // The limit of 640 set by Start is gone after the reset, so the pointer now stops at 639.
  driver.MoveTo(5000, 5000);
  EXPECT_EQ(driver.x(), 639);
  EXPECT_EQ(driver.y(), 199);
}

// The pointer is visible only at count 0. The count runs -1 after reset, 0 after each of the two
// shows, -2 after two hides, then -1 (still hidden) and 0 again.
TEST_F(MouseDriverTest, HideAndShowNest) {
  Call(0);
  EXPECT_FALSE(driver.visible());
  Call(1);
  EXPECT_TRUE(driver.visible());
  Call(1);
  EXPECT_EQ(driver.show_count(), 0) << "show never goes above visible";
  Call(2);
  Call(2);
  EXPECT_EQ(driver.show_count(), -2);
  Call(1);
  EXPECT_FALSE(driver.visible()) << "one show for two hides";
  Call(1);
  EXPECT_TRUE(driver.visible());
}

TEST_F(MouseDriverTest, StartUpLimitsReachOneBeyondTheScreen) {
  Start();
  struct Row {
    int x, y, want_x, want_y;
  };
  // The limits are inclusive: 640 stays 640, and 5000 becomes 640. The odd 321 comes back
  // unrounded.
  for (const Row& row : {Row{5000, 5000, 640, 200}, Row{-7, -7, 0, 0}, Row{640, 0, 640, 0},
                         Row{321, 199, 321, 199}}) {
    SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
    driver.MoveTo(row.x, row.y);
    MouseRegisters read = Call(3);
    EXPECT_EQ(read.cx, row.want_x);
    EXPECT_EQ(read.dx, row.want_y);
  }
}

TEST_F(MouseDriverTest, LimitsTakeEitherOrderAndClampThePointer) {
  Call(0);
  Call(7, 100, 20);
  Call(8, 50, 40);
  // Nothing moves the pointer between reset and this read, so setting the limits must itself pull
  // it in from the centre, 320,100.
  MouseRegisters read = Call(3);
  EXPECT_EQ(read.cx, 100) << "320 clamped into 20..100";
  EXPECT_EQ(read.dx, 50) << "100 clamped into 40..50";
  driver.MoveTo(0, 0);
  EXPECT_EQ(driver.x(), 20);
  EXPECT_EQ(driver.y(), 40);
}

TEST_F(MouseDriverTest, ButtonsAreSeparateBits) {
  Start();
  struct Row {
    bool left, right;
    int16_t bx;
  };
  for (const Row& row :
       {Row{true, false, 1}, Row{false, true, 2}, Row{true, true, 3}, Row{false, false, 0}}) {
    SCOPED_TRACE(std::to_string(row.bx));
    // Both buttons are set in every row, since the rows share one driver and would otherwise
    // inherit the state of the row before.
    driver.SetButton(0, row.left);
    driver.SetButton(1, row.right);
    EXPECT_EQ(Call(3).bx, row.bx);
  }
}

// All three changes are queued before the first read. Taking one for each read lets the program
// see a press even when the release is already waiting.
TEST_F(MouseDriverTest, TakesOneQueuedStateForEachRead) {
  Start();
  PointerQueue queue;
  queue.Move(100, 50, 0);
  queue.SetButton(1, true, 0);  // bit 1: the right button
  queue.SetButton(1, false, 0);
  struct Read {
    int16_t x, y, bx;
  };
  // The move, the press, the release, then nothing new: the state stays.
  int read = 0;
  for (const Read& want :
       {Read{100, 50, 0}, Read{100, 50, 2}, Read{100, 50, 0}, Read{100, 50, 0}}) {
    SCOPED_TRACE("read " + std::to_string(++read));
    driver.TakeNext(queue, 0);
    const MouseRegisters got = Call(3);
    EXPECT_EQ(got.cx, want.x);
    EXPECT_EQ(got.dx, want.y);
    EXPECT_EQ(got.bx, want.bx);
  }
}

TEST_F(MouseDriverTest, AbsentDriverLeavesRegistersAlone) {
  driver.SetPresent(false);
  EXPECT_EQ(Call(0).ax, 0);
  for (int16_t function : {1, 2, 3, 7, 8}) {
    SCOPED_TRACE(function);
    // Distinct values, so that a register cleared or swapped by the absent driver would show.
    MouseRegisters regs{function, 11, 22, 33};
    driver.Call(regs);
    EXPECT_EQ(regs.ax, function);
    EXPECT_EQ(regs.bx, 11);
    EXPECT_EQ(regs.cx, 22);
    EXPECT_EQ(regs.dx, 33);
  }
  EXPECT_EQ(driver.show_count(), -1);
}

}  // namespace
}  // namespace tesselo::platform
