// What the editor tells its host about work not yet saved: the tile against the one last
// loaded, saved, or blanked by New or Close, told each time that changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace tesselo::editor {
namespace {

// Colour 40 on the left button, then cell (3, 2) painted with it.
constexpr const char* kPaint = "move 534 52\ndown left\nup left\nmove 52 33\ndown left\nup left\n";
// Menu items lie 9 rows apart: item k is pressed at y 9 * k + 7, so Save As, item 4, is at 43.
// Load at 25 and Close at 52 follow the same rule.
constexpr const char* kSaveAs =
    "move 20 5\ndown left\nup left\nmove 20 43\ndown left\nup left\ntype house\nkey Enter\n";
constexpr const char* kLoadSoon =
    "move 20 5\ndown left\nup left\nmove 20 25\ndown left\nup left\ntype soon\nkey Enter\n";
constexpr const char* kClose = "move 20 5\ndown left\nup left\nmove 20 52\ndown left\nup left\n";
constexpr const char* kUndo = "move 100 5\ndown left\nup left\nmove 100 16\ndown left\nup left\n";
constexpr const char* kMask = "move 50 184\ndown left\nup left\ntype m\nkey Enter\n";

// The field told holds the values passed to the host in order, one for each change. An empty list
// means that the host must hear nothing.
struct KeptRow {
  const char* name;
  std::vector<std::string> steps;
  std::vector<bool> told;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of KeptRow.
void PrintTo(const KeptRow& row, std::ostream* os) {
  *os << row.name;
}

class KeptTileTest : public ::testing::TestWithParam<KeptRow> {};

TEST_P(KeptTileTest, TellsTheHostWhenTheTileDiffersFromItsFile) {
  const testing::ScratchDir dir;
  std::string script;
  for (const std::string& step : GetParam().steps) script += step;
  // Added to every row, so OpenedOnly, which has no steps of its own, still runs a script.
  script += "wait 1\n";
  const testing::ProgramRun run = testing::RunProgram("/t soon", script);
  EXPECT_EQ(run.test->host.told_unsaved, GetParam().told);
}

// Undo brings false without any save, so what counts is the tile's content and not whether it was
// ever touched. The second painting presses cell (4, 2), since painting cell (3, 2) again in
// colour 40 would change nothing. A mask adds no entry in either row. The names become test names,
// so they must be unique and use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Steps, KeptTileTest,
    ::testing::Values(KeptRow{"OpenedOnly", {}, {}}, KeptRow{"Painted", {kPaint}, {true}},
                      KeptRow{"PaintedThenSaved", {kPaint, kSaveAs}, {true, false}},
                      KeptRow{"PaintedSavedPaintedAgain",
                              {kPaint, kSaveAs, "move 62 33\ndown left\nup left\n"},
                              {true, false, true}},
                      KeptRow{"PaintedThenLoaded", {kPaint, kLoadSoon}, {true, false}},
                      KeptRow{"PaintedThenClosed", {kPaint, kClose}, {true, false}},
                      KeptRow{"PaintedThenUndone", {kPaint, kUndo}, {true, false}},
                      KeptRow{"MaskOfTheUntouchedTile", {kMask}, {}},
                      KeptRow{"MaskOfAPaintedTile", {kPaint, kMask}, {true}}),
    [](const ::testing::TestParamInfo<KeptRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tesselo::editor
