// tsl bas on a game that grows: the game's own declarations of the arrays are taken when they
// are the ones the comment asks for, and a later run with tiles whose SUB is there already
// writes that SUB again in its place, every other byte of the game as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basic_check.h"
#include "support/faulty_files.h"
#include "tsl_fixture.h"

namespace tesselo::tsl::test {
namespace {

std::string Text(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// t.tsl and u.tsl are 1 x 1 pixel: 3 words each, TileT%(0 TO 2) and TileU%(0 TO 2).
class BasGameTest : public TslTest {
 protected:
  BasGameTest() {
    dir.Write("t.tsl", TileFileBytes(1, 1, {7}));
    dir.Write("u.tsl", TileFileBytes(1, 1, {8}));
  }
  TslRun Bas(std::vector<std::string> tiles) {
    std::vector<std::string> args = {"bas"};
    args.insert(args.end(), tiles.begin(), tiles.end());
    args.insert(args.end(), {"-o", "game.bas"});
    return Run(args);
  }
  // What tsl bas prints for these tiles, less its first empty line and its END SUB: the part
  // between and with the markers.
  std::string PartOf(std::vector<std::string> tiles) {
    tiles.insert(tiles.begin(), "bas");
    const TslRun printed = Run(tiles);
    EXPECT_EQ(printed.status, 0) << printed.err;
    const std::string end_sub = "END SUB\r\n";
    EXPECT_TRUE(printed.out.starts_with("\r\n") && printed.out.ends_with(end_sub));
    return printed.out.substr(2, printed.out.size() - 2 - end_sub.size());
  }
};

struct GameCase {
  std::string what;
  std::string before;  // the game's lines
  std::vector<std::string> tiles;
};

void PrintTo(const GameCase& c, std::ostream* os) {
  *os << c.what;
}

class BasTakesTheDeclaration : public BasGameTest,
                               public ::testing::WithParamInterface<GameCase> {};

TEST_P(BasTakesTheDeclaration, AndAddsTheSub) {
  const GameCase& c = GetParam();
  dir.Write("game.bas", c.before);
  const TslRun run = Bas(c.tiles);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = Text(dir.Read("game.bas"));
  ASSERT_TRUE(text.starts_with(c.before)) << text;
  const BasicCheck check = CheckBasicText(text.substr(c.before.size()));
  for (const std::string& e : check.errors) ADD_FAILURE() << e;
  EXPECT_EQ(check.arrays.size(), c.tiles.size());
}

INSTANTIATE_TEST_SUITE_P(
    Games, BasTakesTheDeclaration,
    ::testing::Values(
        GameCase{"dim_shared", "DIM SHARED TileT%(0 TO 2)\r\nCALL LoadTiles\r\n", {"t.tsl"}},
        GameCase{"as_integer", "DIM SHARED TileT(0 TO 2) AS INTEGER\r\n", {"t.tsl"}},
        GameCase{"qb64_dim_shared_as",
                 "DIM SHARED AS INTEGER TileU(0 TO 2), TileT(0 TO 2)\r\n",
                 {"t.tsl", "u.tsl"}},
        GameCase{"in_a_list",
                 "DIM SHARED x AS INTEGER, TileT%(0 TO 2), TileU(0 TO 2) AS INTEGER\r\n",
                 {"t.tsl", "u.tsl"}},
        GameCase{"each_on_its_line",
                 "DIM SHARED TileT%(0 TO 2)\r\nDIM SHARED TileU%(0 TO 2)\r\n",
                 {"t.tsl", "u.tsl"}},
        GameCase{"defint_and_the_default_base", "DEFINT A-Z\r\nDIM SHARED TileT(2)\r\n", {"t.tsl"}},
        GameCase{"redim_shared", "REDIM SHARED TileT%(0 TO 2)\r\n", {"t.tsl"}},
        GameCase{"common_shared_then_dim",
                 "COMMON SHARED TileT%()\r\nDIM TileT%(0 TO 2)\r\n",
                 {"t.tsl"}},
        GameCase{"small_letters", "dim shared tilet%(0 to 2)\r\n", {"t.tsl"}},
        GameCase{"after_a_colon", "CLS: DIM SHARED TileT%(0 TO 2): SCREEN 13\r\n", {"t.tsl"}}),
    [](const ::testing::TestParamInfo<GameCase>& info) { return info.param.what; });

struct RefusalCase {
  std::string what;
  std::string before;
  std::string line;  // the game's line the refusal names, with its number
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.what;
}

class BasRefusesTheDeclaration : public BasGameTest,
                                 public ::testing::WithParamInterface<RefusalCase> {};

// QBasic would stop ("Cannot redefine a static array!") or fill an array of the wrong size: the
// refusal names the game's line and the line the tile needs, and nothing is written.
TEST_P(BasRefusesTheDeclaration, NamingBothLines) {
  const RefusalCase& c = GetParam();
  dir.Write("game.bas", c.before);
  const TslRun run = Bas({"t.tsl"});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("game.bas " + c.line), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("\"DIM SHARED TileT%(0 TO 2)\""), std::string::npos) << run.err;
  EXPECT_EQ(Text(dir.Read("game.bas")), c.before);
}

INSTANTIATE_TEST_SUITE_P(
    Games, BasRefusesTheDeclaration,
    ::testing::Values(
        RefusalCase{"other_size", "CLS\r\nDIM SHARED TileT%(0 TO 5)\r\n",
                    "line 2 declares TileT otherwise than t.tsl needs: \"DIM SHARED "
                    "TileT%(0 TO 5)\""},
        RefusalCase{"qb64_as_form_other_size", "DIM SHARED AS INTEGER TileT(0 TO 9)\r\n",
                    "line 1 declares TileT otherwise than t.tsl needs: \"DIM SHARED AS INTEGER "
                    "TileT(0 TO 9)\""},
        RefusalCase{"long", "DIM SHARED TileT&(0 TO 2)\r\n", "line 1 declares TileT otherwise"},
        RefusalCase{"as_long", "DIM SHARED TileT(0 TO 2) AS LONG\r\n",
                    "line 1 declares TileT otherwise"},
        RefusalCase{"qb64_as_single", "DIM SHARED AS SINGLE x, TileT(0 TO 2)\r\n",
                    "line 1 declares TileT otherwise"},
        RefusalCase{"single_without_defint", "DIM SHARED TileT(0 TO 2)\r\n",
                    "line 1 declares TileT otherwise"},
        RefusalCase{"option_base_1", "OPTION BASE 1\r\nDIM SHARED TileT%(2)\r\n",
                    "line 2 declares TileT otherwise"},
        RefusalCase{"two_dimensions", "DIM SHARED TileT%(0 TO 2, 1)\r\n",
                    "line 1 declares TileT otherwise"},
        RefusalCase{"bound_a_constant", "CONST N = 2\r\nDIM SHARED TileT%(0 TO N)\r\n",
                    "line 2 declares TileT otherwise"},
        RefusalCase{"common_of_another_type", "COMMON SHARED TileT!()\r\n",
                    "line 1 declares TileT otherwise"},
        RefusalCase{"one_of_two_lines_other",
                    "DIM SHARED TileT%(0 TO 2)\r\nREDIM TileT%(0 TO 3)\r\n",
                    "line 2 declares TileT otherwise"},
        RefusalCase{"not_shared", "DIM TileT%(0 TO 2)\r\n",
                    "line 1 declares TileT without SHARED, so LoadTiles cannot fill it: \"DIM "
                    "TileT%(0 TO 2)\"; make it"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.what; });

// Draw, tsl bas, run the game, draw again: the second round writes the SUB in its place, and
// every byte the game maker wrote before and after it stays.
TEST_F(BasGameTest, SecondRoundWritesTheSubAgainInItsPlace) {
  const std::string start = "DEFINT A-Z\r\nDIM SHARED TileT(0 TO 2), TileU(0 TO 2)\r\n";
  dir.Write("game.bas", start);
  ASSERT_EQ(Bas({"t.tsl", "u.tsl"}).status, 0);
  const std::string first = Text(dir.Read("game.bas"));
  const std::string old_part = PartOf({"t.tsl", "u.tsl"});
  const size_t at = first.find(old_part);
  ASSERT_NE(at, std::string::npos);
  // The game maker writes on, before the SUB and after it (lines without CR LF too).
  const std::string before = first.substr(0, at) + "CALL LoadTiles\r\nPUT (1, 1), TileU, PSET\n";
  const std::string after = first.substr(at + old_part.size()) + "SUB Hero\r\nEND SUB";
  dir.Write("game.bas", before + old_part + after);

  dir.Write("u.tsl", TileFileBytes(1, 1, {200}));
  const TslRun run = Bas({"t.tsl", "u.tsl"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  const std::string new_part = PartOf({"t.tsl", "u.tsl"});
  ASSERT_NE(new_part, old_part);
  EXPECT_EQ(Text(dir.Read("game.bas")), before + new_part + after);

  // The SUB written again fills the arrays with the tiles as they are now.
  const BasicCheck check = CheckBasicText("\r\n" + new_part + "END SUB\r\n");
  for (const std::string& e : check.errors) ADD_FAILURE() << e;
  ASSERT_EQ(check.arrays.size(), 2u);
  EXPECT_EQ(BlockOfWords(check.arrays[1].words).pixels, std::vector<uint8_t>{200});

  // A tile that has grown needs another DIM line: refused, naming the game's line.
  dir.Write("u.tsl", TileFileBytes(2, 2, {1, 2, 3, 4}));
  const TslRun grown = Bas({"t.tsl", "u.tsl"});
  EXPECT_EQ(grown.status, 2);
  EXPECT_NE(grown.err.find("game.bas line 2 declares TileU otherwise than u.tsl needs: "
                           "\"DIM SHARED TileT(0 TO 2), TileU(0 TO 2)\", not "
                           "\"DIM SHARED TileU%(0 TO 3)\""),
            std::string::npos)
      << grown.err;
  EXPECT_EQ(Text(dir.Read("game.bas")), before + new_part + after);
}

// The second round reaches the disk whole or not at all.
TEST_F(BasGameTest, SecondRoundThatFailsLeavesTheGame) {
  ASSERT_EQ(Bas({"t.tsl"}).status, 0);
  const std::vector<uint8_t> first = dir.Read("game.bas");
  dir.Write("t.tsl", TileFileBytes(1, 1, {9}));
  testing::FaultyFiles faulty({testing::BuildDir()});
  faulty.Arm(testing::FaultPlan{testing::Fault::kDiskFull, "game.bas", 100});
  std::ostringstream out, err;
  EXPECT_EQ(RunTsl({"bas", "t.tsl", "-o", "game.bas"}, faulty, out, err), 1);
  EXPECT_TRUE(err.str().starts_with("tsl: game.bas: cannot write: ")) << err.str();
  EXPECT_GT(faulty.injected(), 0);
  EXPECT_EQ(dir.Read("game.bas"), first);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"game.bas", "t.tsl", "u.tsl"}));
}

// Another set's part is left alone; the part of the set named is the one written again.
TEST_F(BasGameTest, EachSetHasItsOwnPart) {
  dir.Write("game.bas", "CLS\r\n");
  ASSERT_EQ(Bas({"t.tsl"}).status, 0);
  ASSERT_EQ(Run({"bas", "u.tsl", "-o", "game.bas", "--sub", "Level2"}).status, 0);
  const std::string both = Text(dir.Read("game.bas"));
  dir.Write("u.tsl", TileFileBytes(1, 1, {9}));
  ASSERT_EQ(Run({"bas", "u.tsl", "-o", "game.bas", "--sub", "LEVEL2"}).status, 0);
  const std::string t_part = PartOf({"t.tsl"});
  const std::string u_part = PartOf({"u.tsl", "--sub", "LEVEL2"});
  const std::string text = Text(dir.Read("game.bas"));
  EXPECT_NE(text.find(t_part), std::string::npos);
  const size_t level2 = both.find("' ---- tsl bas Level2");
  EXPECT_EQ(text.substr(0, level2), both.substr(0, level2));
  EXPECT_TRUE(text.ends_with(u_part + "END SUB\r\n")) << text;
}

struct MarkerCase {
  std::string what;
  std::string game;   // with {part} for the part tsl bas wrote
  std::string error;  // part of the refusal
};

void PrintTo(const MarkerCase& c, std::ostream* os) {
  *os << c.what;
}

class BasMarkersTest : public BasGameTest, public ::testing::WithParamInterface<MarkerCase> {};

// Without both markers, in order, and END SUB after the last, the SUB is not written again:
// nothing of the game is guessed at.
TEST_P(BasMarkersTest, RefusedAndNothingWritten) {
  const MarkerCase& c = GetParam();
  const std::string part = PartOf({"t.tsl"});
  const std::string begin = part.substr(0, part.find("\r\n"));
  const std::string body = part.substr(begin.size() + 2);
  std::string game = c.game;
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"{part}", part},
                                   {"{begin}", begin + "\r\n"},
                                   {"{body}", body}}) {
    for (size_t at = game.find(key); at != std::string::npos; at = game.find(key)) {
      game.replace(at, key.size(), value);
    }
  }
  dir.Write("game.bas", game);
  const TslRun run = Bas({"t.tsl"});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
  EXPECT_EQ(Text(dir.Read("game.bas")), game);
}

INSTANTIATE_TEST_SUITE_P(
    Games, BasMarkersTest,
    ::testing::Values(
        MarkerCase{"no_markers", "SUB LoadTiles\r\nEND SUB\r\n",
                   "game.bas already defines LoadTiles"},
        MarkerCase{"begin_marker_gone", "\r\n{body}END SUB\r\n", "on no line, \"' ---- tsl bas"},
        MarkerCase{"end_marker_gone", "\r\n{begin}SUB LoadTiles\r\nEND SUB\r\n",
                   "on line 2, \"' ---- tsl bas LoadTiles: end ----\" on no line"},
        MarkerCase{"part_twice", "{part}END SUB\r\n{part}END SUB\r\n", "on lines 1 and "},
        MarkerCase{"end_before_begin", "' ---- tsl bas LoadTiles: end ----\r\n{begin}",
                   "do not stand once each, in order"},
        MarkerCase{"no_end_sub_after_the_end", "{part}PRINT 1\r\nEND SUB\r\n", "is not END SUB"}),
    [](const ::testing::TestParamInfo<MarkerCase>& info) { return info.param.what; });

}  // namespace
}  // namespace tesselo::tsl::test
