// The fixture of the window tests: a scratch directory, a private X server, and the shipped
// palette to tell the program's colours by.
#pragma once

#include <gtest/gtest.h>

#include "e2e/tesselo_window.h"
#include "e2e/x_session.h"
#include "support/harness.h"

namespace tesselo::e2e {

// Interface colours the menus and boxes are drawn in.
inline constexpr int kFace = 54;
inline constexpr int kLight = 60;
inline constexpr int kDark = 51;
inline constexpr int kMenuShade = 57;
inline constexpr int kSeparator = 56;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (x_.no_server()) {
      GTEST_SKIP() << "no X server for the window tests (" << x_.error() << ")";
    }
    ASSERT_TRUE(x_.ok()) << x_.error();
  }

  testing::ScratchDir dir_;
  XSession x_;
  const Colours palette_ = ShippedColours();
};

}  // namespace tesselo::e2e
