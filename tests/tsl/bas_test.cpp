// tsl bas: the QBasic text holds each tile as the words BLOAD would load, in text QBasic 4.5
// and QB64 both take, and is added to a .bas file as the Progger adds its text.
#include "tsl/bas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "basic_check.h"
#include "basic_words.h"
#include "support/faulty_files.h"
#include "tsl_fixture.h"

namespace tesselo::tsl::test {
namespace {

// The file is a path below the test's directory and may name a folder, as one/house.tsl does.
struct TileSpec {
  std::string file;
  int w, h;
};

struct BasCase {
  std::string what;
  std::vector<TileSpec> tiles;
  // Matched to tiles by index, so both lists need the same length and order.
  std::vector<std::string> arrays;  // the names the arrays must get
};

void PrintTo(const BasCase& c, std::ostream* os) {
  *os << c.what;
}

// Pixels of every value, the high ones too, so that words above 32767 occur.
std::vector<uint8_t> TilePixels(int w, int h, int seed) {
  std::vector<uint8_t> pixels;
  // The cast wraps below zero: pixel 8 is 23 and pixel 9 is -6, stored as 250. As 29 is odd, 256
  // pixels in a row take all 256 values. The seed shifts the values, so tiles of the same size in
  // one run differ and a swap of two would show.
  for (int i = 0; i < w * h; ++i) pixels.push_back(static_cast<uint8_t>(255 - i * 29 - seed));
  return pixels;
}

std::string Text(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

class BasTextTest : public TslTest, public ::testing::WithParamInterface<BasCase> {};

// Each tile is written as a file, turned into text by the command, and read back out of that text
// by the checker. The result is compared with the file's bytes, with the pixels that PUT would
// draw and with the DIM lines.
TEST_P(BasTextTest, ArraysHoldWhatBloadWouldLoad) {
  const BasCase& c = GetParam();
  std::vector<std::string> args = {"bas"};
  for (size_t i = 0; i < c.tiles.size(); ++i) {
    const TileSpec& t = c.tiles[i];
    // Needed for names with a folder in them. For a plain name the parent path is empty and this
    // is the test's directory itself.
    std::filesystem::create_directories(dir.path() / std::filesystem::path(t.file).parent_path());
    dir.Write(t.file, TileFileBytes(t.w, t.h, TilePixels(t.w, t.h, static_cast<int>(i))));
    args.push_back(t.file);
  }
  const TslRun run = Run(args);
  ASSERT_EQ(run.status, 0) << run.err;

  const BasicCheck check = CheckBasicText(run.out);
  for (const std::string& e : check.errors) ADD_FAILURE() << e;
  // Stops the test here on a mismatch, since the loop below indexes the arrays by tile.
  ASSERT_EQ(check.arrays.size(), c.tiles.size());
  EXPECT_EQ(check.sub_name, "LoadTiles");
  for (size_t i = 0; i < c.tiles.size(); ++i) {
    const TileSpec& t = c.tiles[i];
    const BasicArray& array = check.arrays[i];
    SCOPED_TRACE(t.file);
    EXPECT_EQ(array.name, c.arrays[i]);
    // The array holds the tile file's data, word for word, and is as large as it needs.
    const std::vector<uint8_t> file = dir.Read(t.file);
    // The first 7 bytes are the BLOAD header, which is not loaded into the array.
    const size_t data_bytes = file.size() - 7;
    // An odd number of bytes is rounded up to a whole word: a 1 by 1 tile has two size words and
    // one pixel, 5 bytes, so its array has 3 words.
    EXPECT_EQ(array.words.size(), (data_bytes + 1) / 2);
    for (size_t b = 0; b < data_bytes; ++b) {
      // Made unsigned before the shift below. The word 0x80FF is held as -32513, and shifting that
      // right by 8 would give -128 instead of 0x80.
      const auto word = static_cast<uint16_t>(array.words[b / 2]);
      ASSERT_EQ(b % 2 == 0 ? word & 0xFF : word >> 8, file[7 + b]) << "byte " << b;
    }
    // What PUT draws from it is the tile.
    const DrawnBlock block = BlockOfWords(array.words);
    EXPECT_EQ(block.width, t.w);
    EXPECT_EQ(block.height, t.h);
    EXPECT_EQ(block.pixels, TilePixels(t.w, t.h, static_cast<int>(i)));
    // The comment's DIM line gives the array the size the SUB fills.
    ASSERT_EQ(check.dims.count(array.name), 1u);
    EXPECT_EQ(check.dims.at(array.name), array.upper);
  }
  EXPECT_EQ(check.dims.size(), c.tiles.size());
  // However many tiles there are, the text shows one PUT, with the first tile's array.
  ASSERT_EQ(check.put_arrays.size(), 1u);
  EXPECT_EQ(check.put_arrays[0], c.arrays[0]);
}

// Characters that QBasic does not allow in a name are dropped and the next letter is made a
// capital; the name ends at the first dot. QBasic ignores case, so HOUSE clashes with House and
// gets a 2, and house2 then clashes with that and becomes TileHouse22. Names stop at QBasic's 40
// characters: the second long one gives up its last letter to make room for the 2.
INSTANTIATE_TEST_SUITE_P(
    Tiles, BasTextTest,
    ::testing::Values(
        BasCase{"one_pixel", {{"dot.tsl", 1, 1}}, {"TileDot"}},
        BasCase{"largest", {{"house.tsl", 20, 20}}, {"TileHouse"}},
        BasCase{"odd_and_even_sizes",
                {{"a.tsl", 3, 5}, {"b.tsl", 16, 16}, {"c.tsl", 7, 1}},
                {"TileA", "TileB", "TileC"}},
        BasCase{
            "names_made_valid",
            {{"my-hero_2.tsl", 2, 2}, {"1up.tsl", 2, 2}, {"print.tsl", 2, 2}, {"fn.x.tsl", 2, 2}},
            {"TileMyHero2", "Tile1up", "TilePrint", "TileFn"}},
        BasCase{"names_made_unique",
                {{"one/house.tsl", 2, 1}, {"two/HOUSE.tsl", 1, 2}, {"house2.tsl", 1, 1}},
                {"TileHouse", "TileHOUSE2", "TileHouse22"}},
        BasCase{"long_name_cut",
                {{"abcdefghijklmnopqrstuvwxyzabcdefghijklmnop.tsl", 1, 1},
                 {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnoq.tsl", 1, 1}},
                {"TileAbcdefghijklmnopqrstuvwxyzabcdefghij",
                 "TileAbcdefghijklmnopqrstuvwxyzabcdefghi2"}}),
    [](const ::testing::TestParamInfo<BasCase>& info) { return info.param.what; });

TEST(BasWordsTest, WordsAboveTheSignBitAreWrittenNegative) {
  const Tile tile{1, 2, {0xFF, 0x80}};
  // 8, 2, then 0xFF | 0x80 << 8 = 0x80FF, which QBasic holds as -32513.
  EXPECT_EQ(BlockWords(tile), (std::vector<int16_t>{8, 2, static_cast<int16_t>(-32513)}));
  // In the text, each word is its two bytes in hexadecimal, low byte first.
  const std::string text = BasText({BasTile{"t.tsl", tile}}, "LoadTiles");
  // The line ends around the assignment show that it fills a line of its own. The width word is 8
  // because it counts bits, 8 for each pixel across.
  EXPECT_NE(text.find("\r\nLoadTilesHex$ = \"08000200FF80\"\r\n"), std::string::npos) << text;
  const BasicCheck check = CheckBasicText(text);
  EXPECT_TRUE(check.errors.empty());
  ASSERT_EQ(check.arrays.size(), 1u);
  // Reading the digits back must give the same signed words, so the two forms of the tile agree.
  EXPECT_EQ(check.arrays[0].words, BlockWords(tile));
}

TEST_F(TslTest, BasSubNameIsChecked) {
  dir.Write("t.tsl", TileFileBytes(1, 1, {7}));
  const TslRun run = Run({"bas", "t.tsl", "--sub", "LevelOne"});
  ASSERT_EQ(run.status, 0) << run.err;
  const BasicCheck check = CheckBasicText(run.out);
  EXPECT_TRUE(check.errors.empty());
  EXPECT_EQ(check.sub_name, "LevelOne");
  // Names QBasic takes for its own: keywords (with or without their $), FN names, and the
  // array of one of the tiles.
  for (const std::string& bad :
       std::vector<std::string>{"1st", "Load_Tiles", "", std::string(37, 'A'), "Print", "Data",
                                "cls", "FNLoad", "fnx", "Chr", "Mid", "Timer", "TileT"}) {
    SCOPED_TRACE(bad);
    // An output file is named so that its absence afterwards shows that the name was refused
    // before anything was written.
    const TslRun refused = Run({"bas", "t.tsl", "--sub", bad, "-o", "game.bas"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_FALSE(dir.Exists("game.bas"));
  }
  // The longest names still give lines the QBasic editor keeps.
  dir.Write("abcdefghijklmnopqrstuvwxyzabcdefghijklmnop.tsl", TileFileBytes(1, 1, {7}));
  // The text adds Word and Hex to the SUB's name for its own variables. With 36 characters, adding
  // Word makes 40, the most QBasic takes; the 37 refused above would make 41.
  const TslRun longest =
      Run({"bas", "abcdefghijklmnopqrstuvwxyzabcdefghijklmnop.tsl", "--sub", std::string(36, 'A')});
  ASSERT_EQ(longest.status, 0) << longest.err;
  const BasicCheck long_check = CheckBasicText(longest.out);
  for (const std::string& e : long_check.errors) ADD_FAILURE() << e;
  EXPECT_EQ(long_check.arrays.size(), 1u);
}

// tsl bas knows every word QuickBASIC reserves, each with and without its $, and the
// checker refuses each as a name.
TEST(BasKeywordsTest, EveryReservedWordIsKnown) {
  for (const std::string_view word : QuickBasicReservedWords()) {
    std::string bare(word);
    if (bare.back() == '$') bare.pop_back();
    for (const std::string& form : {std::string(word), bare}) {
      EXPECT_TRUE(IsBasicKeyword(form)) << form;
    }
    EXPECT_TRUE(SubNameProblem(bare).has_value()) << bare;
    const std::string text = BasText({BasTile{"a.tsl", Tile{1, 1, {1}}}}, "LoadTiles");
    std::string renamed = text;
    renamed.replace(renamed.find("SUB LoadTiles"), 13, "SUB " + bare);
    EXPECT_FALSE(CheckBasicText(renamed).errors.empty()) << bare;
  }
}

// One program that already uses a name the new text needs: the SUB's, one of the variables named
// after it, or a tile's array.
struct TakenCase {
  std::string what;
  std::string before;             // game.bas before
  std::vector<std::string> args;  // after "bas"
};

void PrintTo(const TakenCase& c, std::ostream* os) {
  *os << c.what;
}

class BasTakenNameTest : public TslTest, public ::testing::WithParamInterface<TakenCase> {};

// A name the program defines already would stop QBasic ("Name already in use", "Duplicate
// definition", "Cannot redefine a static array"): refused, and the file stays as it was.
TEST_P(BasTakenNameTest, RefusedAndNothingWritten) {
  // Both tiles are written for every case, though most cases name just one of them in their
  // arguments.
  const TakenCase& c = GetParam();
  dir.Write("t.tsl", TileFileBytes(1, 1, {7}));
  dir.Write("u.tsl", TileFileBytes(1, 1, {8}));
  dir.Write("game.bas", c.before);
  std::vector<std::string> args = {"bas"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  args.insert(args.end(), {"-o", "game.bas"});
  const TslRun run = Run(args);
  EXPECT_EQ(run.status, 2) << run.err;
  // The message has to name the file with the clash and point to the option that chooses another
  // SUB name.
  EXPECT_NE(run.err.find("game.bas already defines"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("--sub"), std::string::npos) << run.err;
  EXPECT_EQ(Text(dir.Read("game.bas")), c.before);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, BasTakenNameTest,
    ::testing::Values(
        TakenCase{"sub_of_the_same_name", "PRINT 1\r\nSUB LoadTiles\r\nEND SUB\r\n", {"t.tsl"}},
        TakenCase{"function_of_that_name",
                  "FUNCTION Level% (n%)\r\nEND FUNCTION\r\n",
                  {"t.tsl", "--sub", "LEVEL"}},
        TakenCase{"declared_sub", "DECLARE SUB Walls ()\r\n", {"t.tsl", "--sub", "walls"}},
        TakenCase{"array_given_a_value", "TileT%(0) = 5\r\n", {"t.tsl", "--sub", "Two"}},
        TakenCase{"array_name_a_constant", "CONST TILET = 3\r\n", {"t.tsl", "--sub", "Two"}},
        TakenCase{"array_name_a_variable", "DIM TileT AS INTEGER\r\n", {"t.tsl", "--sub", "Two"}},
        TakenCase{"counter_taken", "CONST LoadTilesWord = 3\r\n", {"t.tsl"}},
        TakenCase{"shared_string", "COMMON SHARED /blk/ x, LoadTilesHex$\r\n", {"t.tsl"}},
        TakenCase{
            "label_of_that_name", "CLS\r\nStart:\r\nGOTO Start\r\n", {"t.tsl", "--sub", "start"}},
        TakenCase{"type_of_that_name",
                  "TYPE Spot\r\n x AS INTEGER\r\nEND TYPE\r\n",
                  {"t.tsl", "--sub", "Spot"}}),
    [](const ::testing::TestParamInfo<TakenCase>& info) { return info.param.what; });

// What a comment or a string says is no definition.
TEST_F(TslTest, BasTakesNamesOnlyFromStatements) {
  dir.Write("t.tsl", TileFileBytes(1, 1, {7}));
  // Each of the three places holds a name that would be refused in a statement: after an
  // apostrophe, inside quotes, and after REM behind a colon.
  const std::string before =
      "' SUB LoadTiles is in another file\r\nPRINT \"DIM TileT%(5)\": REM CONST LoadTiles = 1\r\n";
  dir.Write("game.bas", before);
  const TslRun run = Run({"bas", "t.tsl", "-o", "game.bas"});
  EXPECT_EQ(run.status, 0) << run.err;
}

// Two sets of tiles in one program, each with its own SUB; a tile of one set cannot be added
// to another, and the first set written again is written in its place.
TEST_F(TslTest, BasSetsAddedToOneProgram) {
  dir.Write("t.tsl", TileFileBytes(1, 1, {7}));
  dir.Write("u.tsl", TileFileBytes(2, 1, {8, 9}));
  ASSERT_EQ(Run({"bas", "t.tsl", "-o", "game.bas"}).status, 0);
  const std::vector<uint8_t> one = dir.Read("game.bas");
  const TslRun again = Run({"bas", "t.tsl", "-o", "game.bas"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(dir.Read("game.bas"), one);
  const TslRun same_tile = Run({"bas", "t.tsl", "-o", "game.bas", "--sub", "Level2"});
  EXPECT_EQ(same_tile.status, 2);
  EXPECT_NE(same_tile.err.find("game.bas already defines TileT"), std::string::npos)
      << same_tile.err;
  EXPECT_EQ(dir.Read("game.bas"), one);
  const TslRun second = Run({"bas", "u.tsl", "-o", "game.bas", "--sub", "Level2"});
  ASSERT_EQ(second.status, 0) << second.err;
  const std::string text = Text(dir.Read("game.bas"));
  const std::string added = text.substr(one.size());
  const BasicCheck check = CheckBasicText(added);
  for (const std::string& e : check.errors) ADD_FAILURE() << e;
  EXPECT_EQ(check.sub_name, "Level2");
}

struct AppendCase {
  std::string what;
  bool exists;
  std::string before;  // the .bas file's bytes before
  // One less than the length of before when a final Ctrl-Z is written over, otherwise the whole
  // length.
  size_t kept;         // how many of them stay in front of the text
};

void PrintTo(const AppendCase& c, std::ostream* os) {
  *os << c.what;
}

const std::string kArrowGame =
    "SCREEN 13\r\nSUB Intro\r\nPRINT \"Press \x1A to go on\"\r\nSLEEP\r\nEND SUB\r\n";

class BasAppendTest : public TslTest, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(BasAppendTest, AddsTheTextAsTheProggerDoes) {
  const AppendCase& c = GetParam();
  dir.Write("t.tsl", TileFileBytes(2, 3, TilePixels(2, 3, 0)));
  if (c.exists) dir.Write("game.bas", c.before);
  // Without -o the text goes to standard output, and this run gives the exact bytes that the run
  // with -o must add.
  const TslRun printed = Run({"bas", "t.tsl"});
  ASSERT_EQ(printed.status, 0);
  const TslRun run = Run({"bas", "t.tsl", "-o", "game.bas"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  // Nothing may be put between the kept bytes and the text, not even a line end where the last
  // line lacks one.
  EXPECT_EQ(Text(dir.Read("game.bas")), c.before.substr(0, c.kept) + printed.out);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BasAppendTest,
    ::testing::Values(AppendCase{"created", false, "", 0},
                      AppendCase{"after_the_last_byte", true, "PRINT 1\r\n", 9},
                      AppendCase{"after_a_line_without_its_end", true, "PRINT 1", 7},
                      AppendCase{"over_a_final_ctrl_z", true, "PRINT 1\r\n\x1A", 9},
                      AppendCase{"over_a_final_run_of_ctrl_z", true, "PRINT 1\r\n\x1A\x1A\x1A", 9},
                      // A CP437 arrow in a string of the game's last lines is text.
                      AppendCase{"arrow_in_the_last_lines", true, kArrowGame, kArrowGame.size()},
                      AppendCase{"arrow_then_ctrl_z", true, kArrowGame + "\x1A", kArrowGame.size()},
                      AppendCase{"ctrl_z_beyond_the_last_128_bytes_kept", true,
                                 "'\x1A" + std::string(200, 'x'), 202}),
    [](const ::testing::TestParamInfo<AppendCase>& info) { return info.param.what; });

// The disk fills up while game.bas is being written. The command must report it and leave the old
// program as it was.
TEST_F(TslTest, BasAppendIsWholeOrNothing) {
  dir.Write("t.tsl", TileFileBytes(20, 20, TilePixels(20, 20, 0)));
  const std::string before = "CLS\r\n";
  dir.Write("game.bas", before);
  testing::FaultyFiles faulty({testing::BuildDir()});
  faulty.Arm(testing::FaultPlan{testing::Fault::kDiskFull, "game.bas", 100});
  std::ostringstream out, err;
  // Called directly, not through Run, so that the failing file layer can be passed in.
  const int status = RunTsl({"bas", "t.tsl", "-o", "game.bas"}, faulty, out, err);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err.str(), "tsl: game.bas: cannot write: Disk full\n");
  // Shows that the fault really struck, so the checks below are about a failed write.
  EXPECT_GT(faulty.injected(), 0);
  // The full listing also catches a temporary file left behind.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"game.bas", "t.tsl"}));
  EXPECT_EQ(Text(dir.Read("game.bas")), before);
}

TEST_F(TslTest, BasWritesNothingWhenATileCannotBeRead) {
  dir.Write("t.tsl", TileFileBytes(1, 1, {1}));
  dir.Write("bad.tsl", std::string("no tile"));
  // One file is good, one is no tile and one does not exist. The count of 2 in the message shows
  // that reading goes on after the first failure, and the good tile must not be written alone.
  const TslRun run = Run({"bas", "t.tsl", "bad.tsl", "gone.tsl", "-o", "game.bas"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("tsl: game.bas: not written: 2 of 3 tiles cannot be read\n"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(dir.Exists("game.bas"));
}

// One small damage to a good text, and the complaint it must cause.
struct Mutation {
  std::string what;
  std::string from, to;  // the first `from` of a good text becomes `to`
  std::string error;     // part of the error the checker must give
};

void PrintTo(const Mutation& m, std::ostream* os) {
  *os << m.what;
}

class BasicCheckerTest : public ::testing::TestWithParam<Mutation> {};

// The checker itself finds each fault it is there for.
TEST_P(BasicCheckerTest, FindsTheFault) {
  const Mutation& m = GetParam();
  std::string text = BasText({BasTile{"a.tsl", Tile{2, 2, {1, 2, 3, 4}}}}, "LoadTiles");
  // The undamaged text must pass, so that what is reported later comes from the change.
  ASSERT_TRUE(CheckBasicText(text).errors.empty());
  const size_t at = text.find(m.from);
  // A pattern that is not in the text would leave nothing to replace, so a change in the wording
  // of the generated text shows up here.
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, m.from.size(), m.to);
  const std::vector<std::string> errors = CheckBasicText(text).errors;
  std::string all;
  for (const std::string& e : errors) all += e + "\n";
  // One change can cause several errors, so the expected one is looked for among all of them.
  EXPECT_NE(all.find(m.error), std::string::npos) << all;
}

// The 2 by 2 tile is written as 1000020001020304: width 16 in bits, height 2, then the pixels.
// Taking off 0304 removes the last word, so the loop runs past the end, while one more 0 leaves a
// digit that no step reads. Renaming the array in its DIM line alone leaves the SUB using a name
// that is not declared.
INSTANTIATE_TEST_SUITE_P(
    Faults, BasicCheckerTest,
    ::testing::Values(
        Mutation{"lf_alone", "END SUB\r\n", "END SUB\n", "no CR LF"},
        Mutation{"data_in_the_sub", "END SUB", "DATA 1, 2\r\nEND SUB", "DATA inside a SUB"},
        Mutation{"read_in_the_sub", "END SUB", "READ x%\r\nEND SUB", "READ inside a SUB"},
        Mutation{"restore_in_the_sub", "END SUB", "RESTORE Tiles\r\nEND SUB",
                 "RESTORE inside a SUB"},
        Mutation{"label_in_the_sub", "END SUB", "Tiles:\r\nEND SUB", "a line label inside"},
        Mutation{"counter_not_declared", ", LoadTilesWord%\r\n", "\r\n",
                 "LoadTilesWord% used but not declared"},
        Mutation{"array_not_declared", "DIM SHARED TileA%", "DIM SHARED TileB%",
                 "array TileA% used but not declared"},
        Mutation{"keyword_array", "DIM SHARED TileA%", "DIM SHARED Print%", "bad array name"},
        Mutation{"fn_sub", "SUB LoadTiles", "SUB FNLoad", "bad SUB name"},
        Mutation{"digits_missing", "\"\r\nFOR", "0\"\r\nFOR", "digits are never read"},
        Mutation{"digits_short", "0304\"", "\"", "reads past the end"},
        Mutation{"not_hexadecimal", "= \"10", "= \"1G", "not hexadecimal digits"},
        Mutation{"next_mismatch", "NEXT LoadTilesWord%", "NEXT LoadTilesHex$",
                 "NEXT does not match FOR"},
        Mutation{"dim_without_lower_bound", "TileA%(0 TO ", "TileA%(", "bad DIM line"},
        Mutation{"long_line", "' Tiles", "'" + std::string(260, 'x'), "longer than 254"}),
    [](const ::testing::TestParamInfo<Mutation>& info) { return info.param.what; });

}  // namespace
}  // namespace tesselo::tsl::test
