// The window host's pure parts: where the picture sits in the window, which driver position a
// window point gives, the frame's colours and what changed in it, the pointer sprite, the
// pointer states handed to the program read by read, and typed text.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/frame_convert.h"
#include "platform/key_text.h"
#include "platform/pointer_mapping.h"
#include "platform/pointer_queue.h"
#include "platform/pointer_sprite.h"

namespace tesselo::platform {
namespace {

struct FitCase {
  const char* name;
  int w, h;
  bool square;
  PictureRect want;
};

TEST(FitPictureTest, KeepsTheShapeWithCentredBorders) {
  const std::vector<FitCase> cases = {
      {"4:3 exact", 960, 720, false, {0, 0, 960, 720}},
      {"square exact", 960, 600, true, {0, 0, 960, 600}},
      {"4:3 in a wide window", 1280, 720, false, {160, 0, 960, 720}},
      {"4:3 in a tall window", 640, 800, false, {0, 160, 640, 480}},
      {"square, height decides", 1000, 600, true, {20, 0, 960, 600}},
      {"square, width decides", 640, 500, true, {0, 50, 640, 400}},
      {"4:3 odd border", 1001, 720, false, {20, 0, 960, 720}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureRect r = FitPicture(c.w, c.h, c.square);
    EXPECT_EQ(r.x, c.want.x);
    EXPECT_EQ(r.y, c.want.y);
    EXPECT_EQ(r.w, c.want.w);
    EXPECT_EQ(r.h, c.want.h);
  }
}

TEST(FitPictureTest, InitialScaleIsTheLargestWholeOneUpToThree) {
  struct Row {
    int w, h;
    bool square;
    int want;
  };
  const std::vector<Row> rows = {
      {1920, 1080, false, 3}, {800, 600, false, 2}, {1024, 700, false, 2},
      {1024, 700, true, 3},   {300, 200, false, 1}, {640, 479, false, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h) + (r.square ? " square" : ""));
    EXPECT_EQ(InitialScale(r.w, r.h, r.square), r.want);
  }
}

// A window of some size in either mode, and the picture rectangle in it.
struct Window {
  const char* name;
  int w, h;
  bool square;
};

void PrintTo(const Window& row, std::ostream* os) {
  *os << row.name;
}

class WindowToDriverTest : public ::testing::TestWithParam<Window> {
 protected:
  PictureRect picture() const { return FitPicture(GetParam().w, GetParam().h, GetParam().square); }
};

TEST_P(WindowToDriverTest, CornersAndBordersReachTheLimits) {
  const PictureRect p = picture();
  const DriverPosition top_left = WindowToDriver(p.x, p.y, p);
  EXPECT_EQ(top_left.x, 0);
  EXPECT_EQ(top_left.y, 0);
  const DriverPosition bottom_right = WindowToDriver(p.x + p.w - 1, p.y + p.h - 1, p);
  EXPECT_EQ(bottom_right.x, 640);
  EXPECT_EQ(bottom_right.y, 200);
  // Beyond the picture (the borders, or outside the window while a button is held).
  const DriverPosition before = WindowToDriver(p.x - 7, p.y - 7, p);
  EXPECT_EQ(before.x, 0);
  EXPECT_EQ(before.y, 0);
  const DriverPosition after = WindowToDriver(p.x + p.w + 7, p.y + p.h + 7, p);
  EXPECT_EQ(after.x, 640);
  EXPECT_EQ(after.y, 200);
}

TEST_P(WindowToDriverTest, SweepIsMonotonicAndEndsAtTheLimits) {
  const PictureRect p = picture();
  int last = -1;
  std::set<int> xs;
  for (int wx = p.x; wx < p.x + p.w; ++wx) {
    const int x = WindowToDriver(wx, p.y, p).x;
    ASSERT_GE(x, last) << "at window x " << wx;
    last = x;
    xs.insert(x);
  }
  EXPECT_EQ(*xs.begin(), 0);
  EXPECT_EQ(*xs.rbegin(), 640);
  // From three window pixels per screen pixel on, every driver column is reachable.
  if (p.w >= 960) {
    EXPECT_EQ(xs.size(), 641u);
  }

  last = -1;
  std::set<int> ys;
  for (int wy = p.y; wy < p.y + p.h; ++wy) {
    const int y = WindowToDriver(p.x, wy, p).y;
    ASSERT_GE(y, last) << "at window y " << wy;
    last = y;
    ys.insert(y);
  }
  EXPECT_EQ(*ys.begin(), 0);
  EXPECT_EQ(*ys.rbegin(), 200);
  // From two window rows per screen row on (the last one is the sliver for 200), every row.
  if (p.h >= 400) {
    EXPECT_EQ(ys.size(), 201u);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowToDriverTest,
                         ::testing::Values(Window{"Scale3_4x3", 960, 720, false},
                                           Window{"Scale2_4x3", 640, 480, false},
                                           Window{"Scale1_Square", 320, 200, true},
                                           Window{"Scale3_Square", 960, 600, true},
                                           Window{"Wide_4x3", 1500, 730, false},
                                           Window{"Tall_Square", 700, 900, true},
                                           Window{"Fullscreen_4x3", 1920, 1080, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowToDriverPixelTest, GivesThePixelShownUnderThePoint) {
  struct Row {
    const char* name;
    int w, h;
    bool square;
    int wx, wy;    // window point
    int col, row;  // the screen pixel drawn there
  };
  // At whole scales pixel c covers window columns c*s .. c*s+s-1. In 4:3 at 720 rows each
  // screen row is 3.6 window rows tall: row 1 covers 3.6 .. 7.2, so window rows 4, 5 and 6.
  const std::vector<Row> rows = {
      {"square x3, first pixel's last column", 960, 600, true, 2, 2, 0, 0},
      {"square x3, second pixel", 960, 600, true, 3, 3, 1, 1},
      {"square x3, last pixel's first column", 960, 600, true, 957, 597, 319, 199},
      {"4:3 x3, row 0 ends at 3", 960, 720, false, 100, 3, 33, 0},
      {"4:3 x3, row 1 starts at 4", 960, 720, false, 100, 4, 33, 1},
      {"4:3 x3, row 1 ends at 6", 960, 720, false, 100, 6, 33, 1},
      {"4:3 x3, row 2 starts at 7", 960, 720, false, 100, 7, 33, 2},
      {"4:3 x3, last row", 960, 720, false, 100, 716, 33, 199},
      {"4:3 letterboxed, border offset", 1280, 720, false, 160 + 480, 360, 160, 100},
      {"square x2, centre", 640, 400, true, 321, 201, 160, 100},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const PictureRect p = FitPicture(r.w, r.h, r.square);
    const DriverPosition d = WindowToDriver(r.wx, r.wy, p);
    EXPECT_EQ(d.x / 2, r.col);
    EXPECT_EQ(d.y, r.row);
  }
}

TEST(FrameConvertTest, LevelsAreWidenedAndPixelsLandInTheirRows) {
  VideoMemory video;
  const auto set_entry = [&](int i, uint8_t r, uint8_t g, uint8_t b) {
    video.palette[i * 3] = r;
    video.palette[i * 3 + 1] = g;
    video.palette[i * 3 + 2] = b;
  };
  set_entry(1, 63, 0, 0);
  set_entry(2, 21, 42, 63);  // 84 | 1, 168 | 2, 252 | 3
  set_entry(3, 1, 32, 62);   // 4 | 0, 128 | 2, 248 | 3
  struct Dot {
    int x, y;
    uint8_t index;
    uint32_t argb;
  };
  const std::vector<Dot> dots = {
      {0, 0, 1, 0xFFFF0000u},     {319, 0, 2, 0xFF55AAFFu},   {0, 199, 3, 0xFF0482FBu},
      {319, 199, 1, 0xFFFF0000u}, {160, 100, 2, 0xFF55AAFFu},
  };
  for (const Dot& d : dots) video.pixels[d.y * kScreenWidth + d.x] = d.index;

  constexpr size_t kPitch = kScreenWidth + 5;  // rows apart, the gap left alone
  constexpr uint32_t kGuard = 0x12345678u;
  std::vector<uint32_t> out(kPitch * kScreenHeight, kGuard);
  ConvertFrame(video, out.data(), kPitch);

  for (const Dot& d : dots) {
    SCOPED_TRACE(std::to_string(d.x) + "," + std::to_string(d.y));
    EXPECT_EQ(out[d.y * kPitch + d.x], d.argb);
  }
  EXPECT_EQ(out[1], 0xFF000000u);                      // entry 0, black and opaque
  EXPECT_EQ(out[50 * kPitch + kScreenWidth], kGuard);  // the gap after row 50
  EXPECT_EQ(out[199 * kPitch + kScreenWidth + 4], kGuard);
}

TEST(ChangedAreaTest, BoundsEveryChangedPixelAndNothingMore) {
  struct Row {
    const char* name;
    std::vector<std::pair<int, int>> changed;
    ScreenArea want;
  };
  const std::vector<Row> rows = {
      {"nothing", {}, {}},
      {"one pixel", {{129, 26}}, {129, 26, 130, 27}},
      {"the corners", {{0, 0}, {319, 199}}, kWholeScreen},
      {"a cell and its preview pixel", {{15, 27}, {18, 30}, {129, 26}}, {15, 26, 130, 31}},
      {"last column of a row", {{319, 100}}, {319, 100, 320, 101}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::array<uint8_t, kScreenBytes> before{};
    before.fill(7);
    std::array<uint8_t, kScreenBytes> after = before;
    for (auto [x, y] : r.changed) after[y * kScreenWidth + x] = 8;
    EXPECT_EQ(ChangedArea(before, after), r.want);
  }
}

TEST(ChangedAreaTest, UnionSpansBothAndIgnoresEmptyOnes) {
  const ScreenArea a{10, 20, 30, 40};
  const ScreenArea b{100, 5, 101, 25};
  EXPECT_EQ(Union(a, b), (ScreenArea{10, 5, 101, 40}));
  EXPECT_EQ(Union(a, ScreenArea{}), a);
  EXPECT_EQ(Union(ScreenArea{}, b), b);
}

// What each read of the driver hands the program, given when input came in.
class PointerQueueTest : public ::testing::Test {
 protected:
  PointerQueue queue{/*max_lag_ms=*/17, /*forget_ms=*/250};

  // The states the program sees reading once per `read_every_ms` from `now` on, until
  // nothing new comes.
  std::vector<PointerSample> ReadAll(double now, double read_every_ms = 0.01) {
    std::vector<PointerSample> seen;
    PointerSample s;
    while (queue.Next(now, s)) {
      seen.push_back(s);
      now += read_every_ms;
    }
    return seen;
  }
};

TEST_F(PointerQueueTest, AFastDragGivesEveryPositionToOneReadEach) {
  queue.SetButton(0, true, 0);
  for (int x = 100; x <= 140; x += 10) queue.Move(x, 50, 1 + x / 100.0);
  queue.SetButton(0, false, 2);
  const std::vector<PointerSample> seen = ReadAll(2.5);
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_EQ(seen.front().buttons, 1);
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(seen[1 + k].x, 100 + 10 * k);
    EXPECT_EQ(seen[1 + k].buttons, 1);
  }
  EXPECT_EQ(seen.back().buttons, 0);
  EXPECT_EQ(seen.back().x, 140);
}

TEST_F(PointerQueueTest, AClickBetweenTwoReadsIsStillSeen) {
  queue.SetButton(0, true, 10);
  queue.SetButton(0, false, 10.1);
  queue.SetButton(1, true, 10.2);
  queue.SetButton(1, false, 10.3);
  const std::vector<PointerSample> seen = ReadAll(60);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].buttons, 1);
  EXPECT_EQ(seen[1].buttons, 0);
  EXPECT_EQ(seen[2].buttons, 2);
  EXPECT_EQ(seen[3].buttons, 0);
}

TEST_F(PointerQueueTest, StaleMotionIsSkippedButPressesAreKept) {
  // The program looked away for 100 ms (a pause) while the pointer went on moving and the
  // button went down on the way.
  for (int x = 0; x < 10; ++x) queue.Move(x, 0, x);
  queue.SetButton(0, true, 10);
  for (int x = 10; x < 20; ++x) queue.Move(x, 0, x + 1);
  const std::vector<PointerSample> seen = ReadAll(100);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].x, 9);  // the press, where it happened
  EXPECT_EQ(seen[0].buttons, 1);
  EXPECT_EQ(seen[1].x, 19);  // and on to where the pointer is now
  EXPECT_EQ(seen[1].buttons, 1);
}

TEST_F(PointerQueueTest, InputFromLongBeforeIsForgottenDownToTheLatestState) {
  queue.SetButton(0, true, 0);
  queue.SetButton(0, false, 1);
  queue.Move(300, 150, 2);
  const std::vector<PointerSample> seen = ReadAll(1000);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].x, 300);
  EXPECT_EQ(seen[0].buttons, 0);
  EXPECT_EQ(queue.latest().x, 300);
}

TEST_F(PointerQueueTest, NothingNewGivesNothingAndRepeatsAreNotQueued) {
  PointerSample s;
  EXPECT_FALSE(queue.Next(0, s));
  queue.Move(queue.latest().x, queue.latest().y, 1);  // where it already is
  queue.SetButton(1, false, 1);                       // already up
  EXPECT_TRUE(queue.empty());
  queue.SetButton(0, true, 2);
  queue.SetButton(0, true, 3);
  EXPECT_EQ(queue.size(), 1u);
}

TEST_F(PointerQueueTest, AProgramThatNeverReadsCannotMakeItGrowWithoutEnd) {
  for (size_t i = 0; i < 3 * PointerQueue::kCapacity; ++i) {
    queue.Move(static_cast<int>(i % 640), static_cast<int>(i % 200), static_cast<double>(i));
  }
  EXPECT_EQ(queue.size(), PointerQueue::kCapacity);
  PointerSample s;
  ASSERT_TRUE(queue.Next(1e9, s));
  EXPECT_TRUE(s.SameState(queue.latest()));
}

TEST(PointerSpriteTest, TipAtTheHotspotAndClippedToTheFrame) {
  constexpr int kW = 40, kH = 30;
  constexpr size_t kPitch = kW + 3;
  constexpr uint32_t kBack = 0xFF112233u, kGuard = 0x0BADF00Du;
  std::vector<uint32_t> frame(kPitch * (kH + 2), kGuard);
  const auto reset = [&] {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) frame[y * kPitch + x] = kBack;
  };
  const auto guards_intact = [&] {
    for (size_t i = 0; i < frame.size(); ++i) {
      const bool inside = i < kPitch * kH && static_cast<int>(i % kPitch) < kW;
      if (!inside && frame[i] != kGuard) return false;
    }
    return true;
  };

  reset();
  DrawPointer(frame.data(), kW, kH, kPitch, 10, 5);
  EXPECT_EQ(frame[5 * kPitch + 10], 0xFF000000u);        // the tip: outline
  EXPECT_EQ(frame[5 * kPitch + 9], kBack);               // nothing left of the tip
  EXPECT_EQ(frame[4 * kPitch + 10], kBack);              // nothing above it
  EXPECT_EQ(frame[(5 + 4) * kPitch + 11], 0xFFFFFFFFu);  // the white body below
  EXPECT_TRUE(guards_intact());

  // Near the far corner only the sprite's top-left part lands in the frame.
  reset();
  DrawPointer(frame.data(), kW, kH, kPitch, kW - 2, kH - 2);
  EXPECT_EQ(frame[(kH - 2) * kPitch + kW - 2], 0xFF000000u);
  EXPECT_TRUE(guards_intact());

  // Above and left of the frame: sprite row 9 ("X########X ") from its column 6 on is frame
  // row 0, so body, body, body, outline, clear.
  reset();
  DrawPointer(frame.data(), kW, kH, kPitch, -6, -9);
  const std::vector<uint32_t> want = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u, kBack};
  EXPECT_EQ(std::vector<uint32_t>(frame.begin(), frame.begin() + 5), want);
  EXPECT_TRUE(guards_intact());
}

TEST(Utf8ToCp437Test, KeepsWhatTheCodePageHas) {
  struct Row {
    const char* name;
    std::string utf8;
    std::string want;
  };
  const std::vector<Row> rows = {
      {"ascii", "Tile 7!", "Tile 7!"},
      {"e acute", "\xC3\xA9", "\x82"},
      {"u umlaut in a word",
       "M\xC3\xBC"
       "de",
       "M\x81"
       "de"},
      {"pound and light shade", "\xC2\xA3\xE2\x96\x91", "\x9C\xB0"},
      {"euro sign is not there", "\xE2\x82\xAC", ""},
      {"control characters dropped", "a\tb\x7F", "ab"},
      {"broken sequence dropped", "x\xC3", "x"},
      {"emoji dropped", "\xF0\x9F\x98\x80z", "z"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Utf8ToCp437(r.utf8), r.want);
  }
}

}  // namespace
}  // namespace tesselo::platform
