// tsl map and tsl tileset without Tiled: what they refuse, the names they take, the rules the
// text keeps, and the checker's SCREEN 13 runner catching what a game would trip over.
#include <gtest/gtest.h>

#include <set>

#include "device/blocks.h"
#include "device/screen.h"
#include "level_fixture.h"
#include "tsl/level.h"
#include "tsl/level_blocks.h"

namespace tesselo::tsl::test {
namespace {

std::string Text(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TestMap SmallMap() {
  TestMap map;
  map.width = 6;
  map.height = 4;
  map.layers = {Cells(24, 4), Cells(24, 4, 2)};
  return map;
}

class MapTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    WriteTileset();
  }
};

struct Refusal {
  std::string name;
  std::string setup;  // what differs from the small map
  std::string said;   // a part of the message
};

class MapRefusal : public MapTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(MapRefusal, StatusTwoNamingWhatAndNothingWritten) {
  const Refusal& r = GetParam();
  TestMap map = SmallMap();
  if (r.setup == "isometric" || r.setup == "staggered" || r.setup == "hexagonal") {
    map.map_attributes = "orientation=\"" + r.setup + "\" renderorder=\"right-down\"";
  } else if (r.setup == "left-up") {
    map.map_attributes = "orientation=\"orthogonal\" renderorder=\"left-up\"";
  } else if (r.setup == "tile size") {
    map.tilesets = {
        "<tileset firstgid=\"1\" name=\"small\" tilewidth=\"8\" tileheight=\"8\" "
        "tilecount=\"8\" columns=\"8\"><image source=\"tiles.png\" width=\"64\" "
        "height=\"16\"/></tileset>"};
  } else if (r.setup == "no tileset") {
    map.layers[1][5] = 9;
  } else if (r.setup == "picture") {
    map.tilesets = {
        "<tileset firstgid=\"1\" name=\"gone\" tilewidth=\"16\" tileheight=\"16\" "
        "tilecount=\"4\" columns=\"4\"><image source=\"missing.png\" width=\"64\" "
        "height=\"16\"/></tileset>"};
  } else if (r.setup == "too large") {
    map.width = 200;
    map.height = 90;
    map.layers = {Cells(18000, 4), Cells(18000, 4, 2)};
  }
  std::string tmx = Tmx(map);
  if (r.setup == "infinite") tmx.replace(tmx.find("infinite=\"0\""), 12, "infinite=\"1\"");
  dir.Write("level.tmx", tmx);
  const TslRun run = Run({"map", "level.tmx", "-o", "game.bas", "--bsave", "level.map"});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find(r.said), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("level.tmx"), std::string::npos) << run.err;
  EXPECT_FALSE(dir.Exists("game.bas"));
  EXPECT_FALSE(dir.Exists("level.map"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapRefusal,
    ::testing::Values(Refusal{"Isometric", "isometric", "the map is isometric"},
                      Refusal{"Staggered", "staggered", "the map is staggered"},
                      Refusal{"Hexagonal", "hexagonal", "the map is hexagonal"},
                      Refusal{"LeftUp", "left-up", "left-up"},
                      Refusal{"Infinite", "infinite", "an infinite map"},
                      Refusal{"TilesOfAnotherSize", "tile size", "tiles of 8 x 8 pixels"},
                      Refusal{"ACellInNoTileset", "no tileset",
                              "layer \"Layer 2\", cell (5, 0): tile 9 is in no tileset"},
                      Refusal{"APictureThatCannotBeRead", "picture", "missing.png"},
                      Refusal{"TooLargeForQuickBasic", "too large",
                              "would take 72,000 bytes, and an array holds at most 65,534"}),
    [](const auto& info) { return info.param.name; });

TEST_F(MapTest, ObjectAndImageLayersAndPropertiesAreSkippedAloud) {
  TestMap map = SmallMap();
  map.extra =
      " <objectgroup id=\"5\" name=\"Things\"><object id=\"1\" x=\"3\" y=\"4\"/></objectgroup>\n"
      " <imagelayer id=\"6\" name=\"Sky\"><image source=\"sky.png\"/></imagelayer>\n"
      " <layer id=\"7\" name=\"Hidden\" width=\"6\" height=\"4\" visible=\"0\">" +
      TmxData(std::vector<uint32_t>(24, 99), "csv") + "</layer>\n";
  std::string tmx = Tmx(map);
  tmx.insert(tmx.find(" <tileset"),
             " <properties><property name=\"a\" value=\"b\"/></properties>\n");
  dir.Write("level.tmx", tmx);
  const TslRun run = Run({"map", "level.tmx"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("object layer \"Things\" left out"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("image layer \"Sky\" left out"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("the map's properties left out"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 3) << run.err;
  // The hidden layer of tile 99 (in no tileset) is not read at all.
  EXPECT_NE(run.out.find("2 layers"), std::string::npos);
}

TEST_F(MapTest, WhatTiledDrawsBeyondTheTilesIsNamedAsLeftOut) {
  std::string tmx = Tmx(SmallMap());
  tmx.replace(tmx.find("name=\"Layer 2\""), 14, "name=\"Layer 2\" opacity=\"0.5\" offsetx=\"3\"");
  dir.Write("level.tmx", tmx);
  const TslRun run = Run({"map", "level.tmx"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("the opacity, offset of layer \"Layer 2\" left out"), std::string::npos)
      << run.err;
}

TEST_F(MapTest, AJsonValueOfAnotherTypeIsAFailureNamingTheFile) {
  dir.Write("level.json", std::string_view("{\"type\": \"map\", \"infinite\": 1, \"width\": 2}"));
  const TslRun run = Run({"map", "level.json"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("level.json: not a Tiled map"), std::string::npos) << run.err;
}

TEST_F(MapTest, TheTextKeepsQuickBasicsRulesWithTheLongestName) {
  TestMap map = SmallMap();
  map.layers[1][3] |= 0xE0000000u;
  dir.Write("level.tmx", Tmx(map));
  const std::string name(32, 'Q');
  const TslRun run = Run({"map", "level.tmx", "--sub", name});
  ASSERT_EQ(run.status, 0) << run.err;
  BasicRunner runner(run.out);
  runner.Call("Load" + name);
  runner.Call("Draw" + name, {0, 0});
  EXPECT_EQ(runner.errors(), std::vector<std::string>{});
  EXPECT_FALSE(runner.Puts().empty());
  EXPECT_EQ(Run({"map", "level.tmx", "--sub", name + "Q"}).status, 2);
}

// The runner's SCREEN 13 is held to the program's own device layer: every PUT it ran, made again
// with the device layer's PutBlock, leaves the same screen.
TEST_F(MapTest, TheRunnersPutsAreTheDeviceLayersPutBlock) {
  TestMap map = SmallMap();
  map.width = 25;
  map.height = 14;
  map.layers = {Cells(350, 4, 7), Cells(350, 4, 2, {0, 0x80000000u, 0x60000000u})};
  dir.Write("level.tmx", Tmx(map));
  const TslRun run = Run({"map", "level.tmx"});
  ASSERT_EQ(run.status, 0) << run.err;
  BasicRunner runner(run.out);
  runner.Call("LoadLevel");
  runner.Call("DrawLevel", {2, 1});
  ASSERT_EQ(runner.errors(), std::vector<std::string>{});
  testing::TestProgram program;
  program.EnterGraphics();
  std::set<std::string> actions;
  for (const PutCall& put : runner.Puts()) {
    const device::PutAction action = put.action == "PSET"  ? device::PutAction::kCopy
                                     : put.action == "AND" ? device::PutAction::kAnd
                                                           : device::PutAction::kOr;
    device::PutBlock(program.m, static_cast<int16_t>(put.x), static_cast<int16_t>(put.y), put.block,
                     action);
    actions.insert(put.action);
  }
  EXPECT_EQ(actions, (std::set<std::string>{"AND", "OR", "PSET"}));
  const auto& screen = runner.screen();
  EXPECT_EQ(program.Screen(), std::vector<uint8_t>(screen.begin(), screen.end()));
}

TEST_F(MapTest, TheMapArrayHoldsTiledsNumbersAndFlips) {
  TestMap map = SmallMap();
  map.layers[0][7] = 3 | 0x80000000u;
  map.layers[1][0] = 0;
  dir.Write("level.tmx", Tmx(map));
  const TslRun run = Run({"map", "level.tmx"});
  ASSERT_EQ(run.status, 0) << run.err;
  BasicRunner runner(run.out);
  runner.Call("LoadLevel");
  ASSERT_EQ(runner.errors(), std::vector<std::string>{});
  const BasicArrayValue* a = runner.Array("LevelMap");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->bounds, (std::vector<std::pair<int, int>>{{0, 5}, {0, 3}, {1, 4}}));
  for (int l = 0; l < 2; ++l) {
    for (int i = 0; i < 24; ++i) {
      const uint32_t cell = map.layers[static_cast<size_t>(l)][static_cast<size_t>(i)];
      EXPECT_EQ(a->words[static_cast<size_t>(l * 24 + i)], static_cast<int16_t>(cell & 0xFFFF))
          << "layer " << l + 1 << ", cell " << i;
      EXPECT_EQ(a->words[static_cast<size_t>((l + 2) * 24 + i)], static_cast<int16_t>(cell >> 29));
    }
  }
}

TEST_F(MapTest, NamesTheProgramHasAreRefusedAndTheProgramKept) {
  dir.Write("level.tmx", Tmx(SmallMap()));
  dir.Write("game.bas", std::string_view("DIM SHARED LevelBlocks%(10)\r\nPRINT 1\r\n"));
  const TslRun run = Run({"map", "level.tmx", "-o", "game.bas"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("game.bas line 1 declares LevelBlocks otherwise than the level needs: "
                         "\"DIM SHARED LevelBlocks%(10)\", not \"REDIM SHARED LevelBlocks%(0 TO "),
            std::string::npos)
      << run.err;
  EXPECT_EQ(Text(dir.Read("game.bas")), "DIM SHARED LevelBlocks%(10)\r\nPRINT 1\r\n");
  const TslRun other = Run({"map", "level.tmx", "-o", "game.bas", "--sub", "Cave"});
  ASSERT_EQ(other.status, 0) << other.err;
  const std::string game = Text(dir.Read("game.bas"));
  EXPECT_EQ(game.rfind("DIM SHARED LevelBlocks%(10)\r\nPRINT 1\r\n", 0), 0u);
  EXPECT_NE(game.find("SUB LoadCave\r\n"), std::string::npos);
}

TEST_F(MapTest, ASecondRunWritesItsPartAgainAndKeepsTheGame) {
  dir.Write("level.tmx", Tmx(SmallMap()));
  const TslRun first = Run({"map", "level.tmx"});
  ASSERT_EQ(first.status, 0) << first.err;
  // The game as its maker writes it: the comment's REDIM SHARED lines at its start, its own code.
  std::string game = "DEFINT A-Z\r\n";
  for (size_t at = first.out.find("'   REDIM SHARED "); at != std::string::npos;
       at = first.out.find("'   REDIM SHARED ", at + 1)) {
    game += first.out.substr(at + 4, first.out.find("\r\n", at) - at - 4) + "\r\n";
  }
  game += "SCREEN 13\r\nCALL LoadLevel\r\nCALL DrawLevel(0, 0)\r\n";
  dir.Write("game.bas", std::string_view(game));
  ASSERT_EQ(Run({"map", "level.tmx", "-o", "game.bas"}).status, 0);
  const std::string once = Text(dir.Read("game.bas"));
  EXPECT_EQ(once, game + first.out);
  // The level changed in Tiled, its arrays the same size, and written again: the game's own
  // lines stay as they are, the level's part is the new one, and there is one of it.
  TestMap changed = SmallMap();
  changed.layers[1] = Cells(24, 4, 5);
  dir.Write("level.tmx", Tmx(changed));
  const TslRun run = Run({"map", "level.tmx", "-o", "game.bas"});
  ASSERT_EQ(run.status, 0) << run.err;
  const TslRun now = Run({"map", "level.tmx"});
  ASSERT_NE(now.out, first.out);
  EXPECT_EQ(Text(dir.Read("game.bas")), game + now.out);
  // Flipped cells make the map array larger: the game's DIM line of it is refused, as QBasic
  // would fill an array of another size.
  changed.layers[1][2] |= 0x80000000u;
  dir.Write("level.tmx", Tmx(changed));
  const TslRun grown = Run({"map", "level.tmx", "-o", "game.bas"});
  EXPECT_EQ(grown.status, 2);
  EXPECT_NE(grown.err.find("declares LevelMap otherwise than the level needs"), std::string::npos)
      << grown.err;
  EXPECT_EQ(Text(dir.Read("game.bas")), game + now.out);
}

TEST_F(MapTest, ALargeMapsTextPointsToBsave) {
  TestMap map;
  map.width = 100;
  map.height = 60;
  map.layers = {Cells(6000, 4), Cells(6000, 4, 2)};
  dir.Write("big.tmx", Tmx(map));
  const TslRun text = Run({"map", "big.tmx"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_GT(text.out.size(), 60000u);
  EXPECT_NE(text.err.find("--bsave FILE keeps the map in a file of its own"), std::string::npos)
      << text.err;
  const TslRun image = Run({"map", "big.tmx", "--bsave", "big.map"});
  ASSERT_EQ(image.status, 0) << image.err;
  EXPECT_EQ(image.err, "");
  EXPECT_LT(image.out.size(), 20000u);
  const std::vector<uint8_t> bytes = dir.Read("big.map");
  ASSERT_EQ(bytes.size(), 7u + 24000u);
  EXPECT_EQ(bytes[0], 0xFD);
  EXPECT_EQ(bytes[5] | bytes[6] << 8, 24000);
  BasicRunner runner(image.out, [this](const std::string& file) { return dir.Read(file); });
  runner.Call("LoadBig");
  ASSERT_EQ(runner.errors(), std::vector<std::string>{});
  EXPECT_EQ(runner.Array("BigMap")->words[6000 + 99], static_cast<int16_t>(map.layers[1][99]));
}

TEST_F(MapTest, TheDefaultNameComesFromTheMapsFile) {
  dir.Write("my-cave.tmx", Tmx(SmallMap()));
  const TslRun run = Run({"map", "my-cave.tmx"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("SUB LoadMyCave\r\n"), std::string::npos);
  EXPECT_NE(run.out.find("SUB DrawMyCave (Col%, Row%)\r\n"), std::string::npos);
  EXPECT_NE(run.out.find("'   CALL LoadMyCave\r\n"), std::string::npos);
  EXPECT_NE(run.out.find("'   CALL DrawMyCave(0, 0)\r\n"), std::string::npos);
}

// The runner is the judge of the text: each fault a game would meet must be caught.
struct RunnerFault {
  std::string name;
  std::string from, to;  // a change to a correct text
  std::string said;
};

class RunnerCatches : public MapTest, public ::testing::WithParamInterface<RunnerFault> {};

TEST_P(RunnerCatches, AFaultInTheText) {
  const RunnerFault& f = GetParam();
  dir.Write("level.tmx", Tmx(SmallMap()));
  const TslRun run = Run({"map", "level.tmx"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string text = run.out;
  const size_t at = text.find(f.from);
  ASSERT_NE(at, std::string::npos) << f.from;
  text.replace(at, f.from.size(), f.to);
  BasicRunner runner(text);
  runner.Call("LoadLevel");
  runner.Call("DrawLevel", {0, 0});
  std::string all;
  for (const std::string& e : runner.errors()) all += e + "\n";
  EXPECT_NE(all.find(f.said), std::string::npos) << all;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerCatches,
    ::testing::Values(RunnerFault{"PutOffTheScreen", "FOR LevelX% = 0 TO 19",
                                  "FOR LevelX% = 0 TO 20", "off the screen"},
                      RunnerFault{"UndeclaredVariable", "DIM LevelL%, ", "DIM ",
                                  "used but not declared"},
                      RunnerFault{"UnusedVariable", "DIM LevelHex$, LevelPair$, LevelI%",
                                  "DIM LevelHex$, LevelPair$, LevelI%, LevelQ%", "never used"},
                      RunnerFault{"DataInASub", "SUB LoadLevel\r\n", "SUB LoadLevel\r\nDATA 1\r\n",
                                  "DATA inside a SUB"},
                      RunnerFault{"SubscriptOutOfRange", "(0 TO 5, 0 TO 3, 1 TO 2)",
                                  "(0 TO 4, 0 TO 3, 1 TO 2)", "Subscript out of range"},
                      RunnerFault{"Overflow", "FOR LevelX% = 0 TO 19",
                                  "FOR LevelX% = 0 TO 19\r\nLevelT% = 300 * 300", "Overflow"},
                      RunnerFault{"LongLine", "' Add these", std::string(260, '\'') + " Add these",
                                  "longer than 254"},
                      RunnerFault{"ReservedName", "LevelT%", "Len%", "bad local"}),
    [](const auto& info) { return info.param.name; });

TEST_F(MapTest, TilesetTilesOfAnotherSizeAreRefusedNamingTheFirst) {
  dir.Write("big.tsl", TileFileBytes(8, 16, std::vector<uint8_t>(128, 5)));
  dir.Write("big2.tsl", TileFileBytes(16, 8, std::vector<uint8_t>(128, 5)));
  const TslRun run = Run({"tileset", "t0.tsl", "t1.tsl", "big.tsl", "big2.tsl", "-o", "odd.tsx"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("big.tsl: 8 x 16 pixels, but the first tile, t0.tsl, is 16 x 16"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("big2.tsl"), std::string::npos) << run.err;
  EXPECT_FALSE(dir.Exists("odd.tsx"));
  EXPECT_FALSE(dir.Exists("odd.png"));
}

TEST_F(MapTest, TheTilesetsPictureKeepsTheIndicesAndTheSeeThroughColour) {
  const TslRun run = Run({"tileset", "t2.tsl", "t0.tsl", "-o", "pair.tsx", "--transparent", "16"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<uint8_t> png = dir.Read("pair.png");
  const Picture p = DecodePng(png, "pair.png", 64);
  ASSERT_TRUE(p.indexed);
  ASSERT_EQ(p.width, 32);
  ASSERT_EQ(p.height, 16);
  for (int k = 0; k < 2; ++k) {
    const std::vector<uint8_t> tile = LevelTilePixels(k == 0 ? 2 : 0);
    for (int i = 0; i < kSide * kSide; ++i) {
      const size_t at = static_cast<size_t>((i / kSide) * 32 + k * kSide + i % kSide);
      EXPECT_EQ(p.indices[at], tile[static_cast<size_t>(i)]);
    }
  }
  for (size_t c = 0; c < p.palette.size(); ++c) {
    EXPECT_EQ(p.palette[c].a, c == 16 ? 0 : 255) << "colour " << c;
  }
  const std::string tsx = Text(dir.Read("pair.tsx"));
  EXPECT_NE(tsx.find("<tile id=\"0\">\n  <properties>\n   <property name=\"file\" "
                     "value=\"t2.tsl\"/>"),
            std::string::npos)
      << tsx;
  EXPECT_NE(tsx.find("<property name=\"file\" value=\"t0.tsl\"/>"), std::string::npos);
  EXPECT_NE(tsx.find("<image source=\"pair.png\" width=\"32\" height=\"16\"/>"), std::string::npos);
}

TEST_F(MapTest, SeventeenTilesMakeTwoRowsTheRestSeeThrough) {
  std::vector<std::string> args = {"tileset"};
  for (int k = 0; k < 17; ++k) args.push_back("t" + std::to_string(k % 6) + ".tsl");
  args.insert(args.end(), {"-o", "many.tsx"});
  const TslRun run = Run(args);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<uint8_t> png = dir.Read("many.png");
  const Picture p = DecodePng(png, "many.png", 512);
  ASSERT_EQ(p.width, 16 * kSide);
  ASSERT_EQ(p.height, 2 * kSide);
  // Tile 16 is t4, at the start of the second row; the rest of that row is colour 0.
  EXPECT_EQ(p.indices[static_cast<size_t>(kSide * p.width + 1)], LevelTilePixels(4)[1]);
  EXPECT_EQ(p.indices[static_cast<size_t>(2 * kSide * p.width - 1)], 0);
  const std::string tsx = Text(dir.Read("many.tsx"));
  EXPECT_NE(tsx.find("tilecount=\"17\" columns=\"16\""), std::string::npos) << tsx;
  EXPECT_NE(tsx.find("<tile id=\"16\">"), std::string::npos);
}

TEST_F(MapTest, DecodesEveryEncodingToTheSameCells) {
  const std::vector<uint32_t> cells = Cells(24, 4, 3, {0, 0x80000000u, 0x60000000u});
  for (const char* encoding : {"csv", "base64", "zlib", "gzip", "zstd"}) {
    std::string data = TmxData(cells, encoding);
    data = data.substr(data.find(">\n") + 2);
    data = data.substr(0, data.find("\n</data>"));
    const std::string e = encoding == std::string("csv") ? "csv" : "base64";
    const std::string c = e == "csv" || encoding == std::string("base64") ? "" : encoding;
    EXPECT_EQ(DecodeLayerData(data, e, c, cells.size(), "here"), cells) << encoding;
  }
  EXPECT_THROW(DecodeLayerData("1,2,3", "csv", "", 4, "here"), Failure);
  EXPECT_THROW(DecodeLayerData("AAAA", "base64", "lzma", 1, "here"), LevelRefusal);
}

TEST(FlippedTile, FollowsTiledsOrderDiagonalFirst) {
  // A 2 x 2 tile: 1 2 / 3 4.
  const LevelTile tile{2, 2, {1, 2, 3, 4}, {false, false, false, false}};
  const std::vector<std::vector<uint8_t>> want = {
      {1, 2, 3, 4},  // none
      {1, 3, 2, 4},  // diagonal: the transpose
      {3, 4, 1, 2},  // down
      {2, 4, 1, 3},  // down of the transpose: a quarter turn to the left
      {2, 1, 4, 3},  // across
      {3, 1, 4, 2},  // across of the transpose: a quarter turn to the right
      {4, 3, 2, 1},  // across and down: a half turn
      {4, 2, 3, 1},  // all three
  };
  for (int form = 0; form < 8; ++form) {
    EXPECT_EQ(Flipped(tile, form).pixels, want[static_cast<size_t>(form)]) << "form " << form;
  }
}

}  // namespace
}  // namespace tesselo::tsl::test
