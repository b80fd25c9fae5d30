/*
 * Checks the two message boxes: when they close, what they look like and how they treat the mouse
 * pointer. A script supplies presses, releases and keys, and a box that is still waiting when it
 * ends gives a result without a value. The closing tests dump the screen while the box is up and
 * compare it with the screen from before. The text tests let the script run out on purpose, so
 * that the box stays in place for reading pixels.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "device/screen.h"
#include "device/text.h"
#include "support/harness.h"
#include "toolkit/boxes.h"
#include "toolkit/font.h"
#include "toolkit/mouse.h"
#include "toolkit_test_support.h"

namespace tesselo::toolkit {
namespace {

using toolkit_test::CountSteps;
using toolkit_test::FillPattern;
using toolkit_test::ScreenDump;
using toolkit_test::TakeSteps;
using toolkit_test::UntilScriptEnds;

enum class Box { kNotice, kError };

// With closes false, the script must run out while the box is still waiting.
struct CloseRow {
  const char* name;
  Box box;
  const char* before;  // steps taken before the box opens
  const char* script;
  bool closes;
};

void PrintTo(const CloseRow& row, std::ostream* os) {
  *os << row.name;
}

using BoxClosing = toolkit_test::PatternedScreenTest<CloseRow>;

TEST_P(BoxClosing, AfterItsPauseOnLeftPressOrKey) {
  const CloseRow& row = GetParam();
  t.Script(row.before);
  TakeSteps(t.tk, CountSteps(row.before));
  // Taken after the earlier steps, because those may already have moved or changed the pointer on
  // the screen.
  const std::vector<uint8_t> before = t.Screen();
  // The dump is the first step, so the box is captured before any input of the row can close it.
  t.Script(std::string("dump shown.dat\n") + row.script);
  const auto closed = UntilScriptEnds([&] {
    if (row.box == Box::kNotice) {
      NotProgrammedNotice(t.tk);
    } else {
      ShowErrorBox(t.tk, "File not found", "house.tsl");
    }
    return true;
  });
  EXPECT_EQ(closed.has_value(), row.closes);

  const ScreenDump shown("shown.dat");
  // The frame runs from (79, 77) to (241, 103), with 60 on the left and top, 51 on the right and
  // bottom and 54 inside. The right edge takes the top right corner. The points at x 78 and y 104
  // lie just outside and must keep the pattern.
  EXPECT_EQ(shown.at(79, 77), 60);
  EXPECT_EQ(shown.at(79, 102), 60);
  EXPECT_EQ(shown.at(79, 103), 51);
  EXPECT_EQ(shown.at(241, 77), 51);
  EXPECT_EQ(shown.at(80, 78), 54);
  EXPECT_EQ(shown.at(240, 102), 54);
  EXPECT_EQ(shown.at(78, 77), before[77 * 320 + 78]);
  EXPECT_EQ(shown.at(241, 104), before[104 * 320 + 241]);
  if (!row.closes) return;
  EXPECT_EQ(t.Screen(), before);
  EXPECT_TRUE(t.host.mouse().visible());
  EXPECT_EQ(device::PollKey(t.m), "") << "the key that closed the box was used up";
}

// The error box first waits for a held button to be let go and then for a new press, so a release
// alone leaves it open. A key closes it even while the button is down.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BoxClosing,
    ::testing::Values(
        CloseRow{"NoticeLeftPress", Box::kNotice, "", "wait 2\ndown left\nwait 2", true},
        CloseRow{"NoticeKey", Box::kNotice, "", "wait 2\nkey x\nwait 2", true},
        CloseRow{"NoticeRightClickOnly", Box::kNotice, "", "down right\nup right\nwait 2", false},
        // The notice has no release wait: a button still held closes it at once.
        CloseRow{"NoticeHeldButton", Box::kNotice, "down left", "wait 2", true},
        CloseRow{"ErrorLeftPress", Box::kError, "", "wait 2\ndown left\nwait 2", true},
        CloseRow{"ErrorKey", Box::kError, "", "key x\nwait 3", true},
        CloseRow{"ErrorHeldButtonStaysOpen", Box::kError, "down left", "wait 6", false},
        CloseRow{"ErrorReleaseThenPress", Box::kError, "down left",
                 "wait 2\nup left\nwait 2\ndown left\nwait 2", true},
        CloseRow{"ErrorReleaseOnly", Box::kError, "down left", "wait 2\nup left\nwait 3", false},
        CloseRow{"ErrorKeyWhileHeld", Box::kError, "down left", "wait 1\nkey x\nwait 2", true},
        // A click whose press or release a key poll takes still reaches the mouse reads.
        CloseRow{"NoticeClickAtOnce", Box::kNotice, "", "down left\nup left\nwait 2", true},
        CloseRow{"NoticeClickAtOnceAfterAPoll", Box::kNotice, "",
                 "wait 1\ndown left\nup left\nwait 2", true},
        CloseRow{"ErrorClickAtOnce", Box::kError, "", "move 100 100\ndown left\nup left\nwait 2",
                 true},
        CloseRow{"ErrorClickAtOnceAfterAPoll", Box::kError, "",
                 "move 100 100\nwait 1\ndown left\nup left\nwait 2", true}),
    [](const ::testing::TestParamInfo<CloseRow>& info) { return std::string(info.param.name); });

// A box raised while the caller has the pointer hidden still shows it while it waits, and leaves
// it hidden again for the caller.
TEST(ErrorBox, ShowsAPointerItsCallerHadHidden) {
  testing::ScratchDir dir;
  toolkit_test::RecordedProgram p("key x\nwait 2");
  device::EnterGraphicsMode(p.m);
  LoadFont(p.tk);
  InitMouse(p.tk);
  ShowMouse(p.tk);
  HideMouse(p.tk);
  // The second hide matters: it takes the show count to -2, where a single show would still leave
  // the pointer hidden.
  HideMouse(p.tk);
  int hidden_reads = 0;
  p.host.answer = [&](platform::MouseRegisters& regs) {
    // Counts the position and button reads, function 3, that happen with the pointer hidden.
    // Handing the call on to HeadlessHost keeps the scripted mouse working.
    if (regs.ax == 3 && !p.host.mouse().visible()) ++hidden_reads;
    p.host.platform::HeadlessHost::MouseCall(regs);
  };
  const auto closed = UntilScriptEnds([&] {
    ShowErrorBox(p.tk, "File not found", "house.tsl");
    return true;
  });
  EXPECT_TRUE(closed.has_value());
  // Without at least one read, the zero below would prove nothing.
  EXPECT_GT(p.host.Count(3), 0);
  EXPECT_EQ(hidden_reads, 0) << "the box waited with the pointer hidden";
  EXPECT_EQ(p.host.mouse().show_count(), -2) << "the caller's hides are restored";
}

// Ink spans follow from centring 6-pixel cells on 160: 10 characters start at 160 - 30 = 130 and
// end at 189. The limit is 26 characters, from 82 to 237. Longer texts become 25 characters and a
// '~', whose blank glyph ends the ink at 231.
struct ErrorTextRow {
  int length;
  int left;
  int right;  // the last ink column
};

void PrintTo(const ErrorTextRow& row, std::ostream* os) {
  *os << row.length << " characters";
}

class ErrorBoxText : public ::testing::TestWithParam<ErrorTextRow> {};

TEST_P(ErrorBoxText, LongTextsAreCutToStayInTheBox) {
  const ErrorTextRow row = GetParam();
  testing::TestProgram t("wait 1");
  t.EnterGraphicsWithFontAndMouse();
  toolkit_test::SetSolidGlyph(t.tk, 'M');
  toolkit_test::SetGlyph(t.tk, '~', {});  // so a cut shows as an empty last cell
  UntilScriptEnds([&] {
    ShowErrorBox(t.tk, std::string(row.length, 'M'), "MMM");
    return true;
  });
  for (int y = 83; y <= 90; ++y) {
    // The shading falls from 30 in the first glyph row at y 83 to 23 in the eighth at y 90, with
    // the box's fill of 54 on either side.
    ASSERT_EQ(t.Pixel(row.left - 1, y), 54) << y;
    ASSERT_EQ(t.Pixel(row.left, y), 30 - (y - 83)) << y;
    ASSERT_EQ(t.Pixel(row.right, y), 30 - (y - 83)) << y;
    ASSERT_EQ(t.Pixel(row.right + 1, y), 54) << y;
  }
  // The name on the second line, centred the same way.
  EXPECT_EQ(t.Pixel(150, 91), 54);
  EXPECT_EQ(t.Pixel(151, 91), 30);
  EXPECT_EQ(t.Pixel(168, 98), 23);
  EXPECT_EQ(t.Pixel(169, 98), 54);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ErrorBoxText,
                         ::testing::Values(ErrorTextRow{10, 130, 189}, ErrorTextRow{26, 82, 237},
                                           ErrorTextRow{27, 82, 231}, ErrorTextRow{60, 82, 231}));

TEST(NotProgrammedNotice, ShowsItsTwoLinesInTitleShading) {
  testing::TestProgram t("wait 1");
  t.EnterGraphicsWithFontAndMouse();
  // Every printable character, the blank included, becomes a full block, so the ends of each line
  // can be read off without knowing the letter shapes.
  for (int code = 32; code <= 126; ++code) toolkit_test::SetSolidGlyph(t.tk, code);
  UntilScriptEnds([&] {
    NotProgrammedNotice(t.tk);
    return true;
  });
  // "Sorry, this feature is not": 26 characters; "currently programmed. :(": 24.
  EXPECT_EQ(t.Pixel(81, 83), 54);
  // 26 characters take 156 pixels, from 160 - 78 = 82 to 237.
  EXPECT_EQ(t.Pixel(82, 83), 30);
  EXPECT_EQ(t.Pixel(237, 90), 23);
  // 24 characters take 144 pixels, from 160 - 72 = 88 to 231, with fill right beside them.
  EXPECT_EQ(t.Pixel(87, 91), 54);
  EXPECT_EQ(t.Pixel(88, 91), 30);
  EXPECT_EQ(t.Pixel(231, 98), 23);
  EXPECT_EQ(t.Pixel(232, 98), 54);
}

}  // namespace
}  // namespace tesselo::toolkit
