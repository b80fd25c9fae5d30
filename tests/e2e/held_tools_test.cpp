// Tool buttons held still in the window repeat at their pause. The repeats are counted from
// the tile's pixels in screenshots, and the pace is taken from the times between the changes
// seen, so a slow or irregular screenshot (a busy machine) widens no figure.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/window_fixture.h"

namespace tesselo::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSide = 16;
constexpr int kSteps = 16;  // distinct colours a tile pixel runs through, one a column

double Ms(Clock::time_point t, Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(t - start).count();
}

// The first of kSteps consecutive palette indices (above 15, which ColoursUp leaves alone) that
// all look different, so a screenshot tells them apart.
std::optional<int> DistinctRun(const Colours& colours) {
  for (int first = 16; first + kSteps <= 255; ++first) {
    std::vector<uint32_t> run(colours.begin() + first, colours.begin() + first + kSteps);
    std::sort(run.begin(), run.end());
    if (std::adjacent_find(run.begin(), run.end()) == run.end()) return first;
  }
  return std::nullopt;
}

struct HeldRow {
  const char* name;
  int column;       // of the tool row's first row
  double pause_ms;  // the hold pause
  bool scrolls;     // ScrollLeft: the colours run along the columns; else the whole tile's
  int repeats;      // changes to see: a span of about three seconds
};

void PrintTo(const HeldRow& row, std::ostream* os) {
  *os << row.name;
}

class HeldTool : public WindowTest, public ::testing::WithParamInterface<HeldRow> {};

TEST_P(HeldTool, RepeatsAtItsPauseWithThePointerStill) {
  const HeldRow& row = GetParam();
  const std::optional<int> first = DistinctRun(palette_);
  ASSERT_TRUE(first) << "the palette has no run of distinct colours";
  // Step n (0 up) shows colour first + n at the Preview's top-left pixel: after n scrolls the
  // column that started as n + 1, or after n colour shifts the one colour the tile has.
  std::vector<uint8_t> pixels(kSide * kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      pixels[y * kSide + x] = static_cast<uint8_t>(*first + (row.scrolls ? x : 0));
    }
  }
  dir_.Write("held.tsl", testing::TileFileBytes(kSide, kSide, pixels));
  std::map<uint32_t, int> step_of;
  for (int n = 0; n < kSteps; ++n) step_of[palette_[*first + n]] = n;

  TesseloWindow w(x_, {"/t", "held"});
  ASSERT_TRUE(w.found());
  ASSERT_TRUE(w.WaitForDots(
      "the tile", {{129, 26, *first}, {144, 41, *first + (row.scrolls ? 15 : 0)}}, palette_));
  // The middle of the tool cell: screen x 10c + 5, y 173.
  w.MoveTo(20 * row.column + 10, 173);
  w.Press(Button::kLeft);

  // Shots until enough repeats were seen, each timed by the start and end of its call.
  struct Seen {
    double from_ms, to_ms;
    int repeats;  // changes since the press, unwrapped
  };
  std::vector<Seen> seen;
  const Clock::time_point start = Clock::now();
  int repeats = 0;
  int last_step = 0;
  while (repeats < row.repeats && Ms(Clock::now(), start) < 30000) {
    const double before = Ms(Clock::now(), start);
    const std::optional<WindowShot> shot = w.Shot();
    const double after = Ms(Clock::now(), start);
    if (!shot) continue;
    const auto found = step_of.find(shot->Screen(129, 26));
    ASSERT_NE(found, step_of.end()) << "the tile shows a colour it never had";
    // Fewer than kSteps changes between two shots, or the count would wrap unseen.
    ASSERT_LT(after - (seen.empty() ? 0 : seen.back().from_ms), kSteps * row.pause_ms * 0.8)
        << "the screenshots came too slowly to count the repeats";
    const int step = found->second;
    repeats += (step - last_step + kSteps) % kSteps;
    last_step = step;
    seen.push_back({before, after, repeats});
  }
  w.Release(Button::kLeft);
  ASSERT_GE(repeats, row.repeats) << "the held button stopped repeating";

  // Change n happened after the start of the last shot that did not show it and before the end
  // of the first one that did; the middle of that span is its time.
  const auto change_time = [&](int n) {
    size_t i = 0;
    while (seen[i].repeats < n) ++i;
    const double after = i == 0 ? 0 : seen[i - 1].from_ms;
    return (after + seen[i].to_ms) / 2;
  };
  // From the press's own run on: every change after it waited one hold pause.
  const int from = 1;
  const int to = row.repeats;
  const double span = change_time(to) - change_time(from);
  const double pace = span / (to - from);
  std::printf("%s held still: %d repeats in %.0f ms, one every %.1f ms\n", row.name, to - from,
              span, pace);
  EXPECT_NEAR(pace, row.pause_ms, 0.15 * row.pause_ms)
      << to - from << " repeats in " << span << " ms";

  w.Close();
  EXPECT_EQ(w.WaitForExit(), 0) << w.ErrorOutput();
}

INSTANTIATE_TEST_SUITE_P(Tools, HeldTool,
                         ::testing::Values(HeldRow{"ScrollLeft", 3, 100, true, 31},
                                           HeldRow{"ColoursUp", 5, 200, false, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tesselo::e2e
