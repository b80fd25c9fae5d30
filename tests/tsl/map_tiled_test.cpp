// tsl tileset and tsl map held to Tiled itself: Tiled reads every tileset tsl writes, its JSON
// export of each test map gives the same text as the map, and the level the text draws on the
// checker's SCREEN 13 is the picture tmxrasterizer draws of the map, pixel for pixel.
#include <gtest/gtest.h>

#include "level_fixture.h"
#include "tsl/png_codec.h"

namespace tesselo::tsl::test {
namespace {

class TiledTest : public LevelTest {
 protected:
  void SetUp() override {
    if (!HaveTiled()) GTEST_SKIP() << "Tiled is not installed";
    LevelTest::SetUp();
  }

  // The text of level.tmx, and the same of Tiled's JSON export of it.
  std::string TextOfBoth(const TestMap& map) {
    dir.Write("level.tmx", Tmx(map));
    const TslRun run = Run({"map", "level.tmx"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(RunTiled("tiled --export-map json level.tmx level.json")) << Log();
    const TslRun twin = Run({"map", "level.json"});
    EXPECT_EQ(twin.status, 0) << twin.err;
    EXPECT_EQ(twin.out, run.out) << "the JSON twin gives other text";
    return run.out;
  }
};

TEST_F(TiledTest, TiledReadsTheTilesetAsWritten) {
  WriteTileset("tiles.tsx", 3);
  ASSERT_TRUE(RunTiled("tiled --export-tileset json tiles.tsx out.tsj")) << Log();
  const std::vector<uint8_t> bytes = dir.Read("out.tsj");
  const std::string json(bytes.begin(), bytes.end());
  for (const char* part : {"\"tilecount\":3", "\"tilewidth\":16", "\"image\":\"tiles.png\"",
                           "t0.tsl", "t1.tsl", "t2.tsl"}) {
    EXPECT_NE(json.find(part), std::string::npos) << part << " not in\n" << json;
  }
}

struct DrawCase {
  std::string name;
  std::string encoding;
  int width, height;
  std::vector<uint32_t> flips;  // of the upper layer's cells
  int col, row;                 // where DrawLevel starts
};

class DrawnAsTiled : public TiledTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawnAsTiled, TwoLayersTheUpperSeeThrough) {
  const DrawCase& c = GetParam();
  WriteTileset();
  TestMap map;
  map.width = c.width;
  map.height = c.height;
  map.encoding = c.encoding;
  const size_t cells = static_cast<size_t>(c.width * c.height);
  map.layers = {Cells(cells, 4, 9), Cells(cells, 4, 3, c.flips)};
  const std::string text = TextOfBoth(map);
  ExpectAsTiledDraws("level.tmx", text, "Level", c.col, c.row);
}

constexpr uint32_t kH = 0x80000000u, kV = 0x40000000u, kD = 0x20000000u;

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawnAsTiled,
    ::testing::Values(
        DrawCase{"Csv", "csv", 12, 8, {0}, 0, 0}, DrawCase{"Xml", "xml", 12, 8, {0}, 0, 0},
        DrawCase{"Base64", "base64", 12, 8, {0}, 0, 0}, DrawCase{"Zlib", "zlib", 12, 8, {0}, 0, 0},
        DrawCase{"Gzip", "gzip", 12, 8, {0}, 0, 0}, DrawCase{"Zstd", "zstd", 12, 8, {0}, 0, 0},
        DrawCase{"AllFlips",
                 "csv",
                 12,
                 8,
                 {0, kH, kV, kD, kH | kV, kH | kD, kV | kD, kH | kV | kD},
                 0,
                 0},
        DrawCase{"LargerThanTheScreen", "zlib", 40, 30, {0, kH}, 7, 5},
        DrawCase{"PastTheMapsEdge", "csv", 30, 20, {0}, 22, 15},
        DrawCase{"BeforeTheMapsStart", "csv", 30, 20, {kV}, -3, -2}),
    [](const auto& info) { return info.param.name; });

TEST_F(TiledTest, TwoTilesetsOneExternalOneEmbedded) {
  WriteTileset("tiles.tsx", 3, 0);
  WriteTileset("more.tsx", 3, 3);  // its picture more.png, embedded below
  TestMap map;
  map.width = 10;
  map.height = 6;
  map.tilesets.push_back(
      "<tileset firstgid=\"4\" name=\"more\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"3\" "
      "columns=\"3\"><image source=\"more.png\" width=\"48\" height=\"16\"/></tileset>");
  // Tiled numbers the second tileset on from the first's last tile, as it writes maps itself.
  map.layers = {Cells(60, 3), Cells(60, 3, 2, {0, kH}, 4)};
  const std::string text = TextOfBoth(map);
  ExpectAsTiledDraws("level.tmx", text, "Level", 0, 0);
}

TEST_F(TiledTest, AnExternalJsonTilesetGivesTheSameText) {
  WriteTileset();
  TestMap map = {};
  map.width = 9;
  map.height = 7;
  map.layers = {Cells(63, 4), Cells(63, 4, 2, {0, kV | kD})};
  dir.Write("level.tmx", Tmx(map));
  const TslRun with_tsx = Run({"map", "level.tmx"});
  ASSERT_EQ(with_tsx.status, 0) << with_tsx.err;
  ASSERT_TRUE(RunTiled("tiled --export-tileset json tiles.tsx tiles.tsj")) << Log();
  map.tilesets = {"<tileset firstgid=\"1\" source=\"tiles.tsj\"/>"};
  dir.Write("level.tmx", Tmx(map));
  const TslRun with_tsj = Run({"map", "level.tmx"});
  ASSERT_EQ(with_tsj.status, 0) << with_tsj.err;
  EXPECT_EQ(with_tsj.out, with_tsx.out);
  ASSERT_TRUE(RunTiled("tiled --export-map json level.tmx level.tmj")) << Log();
  const TslRun tmj = Run({"map", "level.tmj"});
  ASSERT_EQ(tmj.status, 0) << tmj.err;
  EXPECT_EQ(tmj.out, with_tsx.out);
}

TEST_F(TiledTest, OpaqueTilesAboveAreDrawnWhole) {
  std::vector<uint8_t> opaque = LevelTilePixels(1);
  for (uint8_t& p : opaque) p = p == 0 ? 77 : p;
  dir.Write("opaque.tsl", TileFileBytes(kSide, kSide, opaque));
  ASSERT_EQ(Run({"tileset", "t0.tsl", "t1.tsl", "t2.tsl", "opaque.tsl", "-o", "tiles.tsx"}).status,
            0);
  TestMap map;
  map.width = 8;
  map.height = 5;
  map.layers = {Cells(40, 3), Cells(40, 2, 3, {0, kV}, 3), Cells(40, 4, 4)};
  const std::string text = TextOfBoth(map);
  EXPECT_NE(text.find("3 layers"), std::string::npos);
  ExpectAsTiledDraws("level.tmx", text, "Level", 0, 0);
}

TEST_F(TiledTest, AnAnimatedTileShowsItsFirstFrame) {
  WriteTileset("tiles.tsx", 4);  // for its picture, tiles.png
  TestMap map;
  map.width = 6;
  map.height = 4;
  map.tilesets = {
      "<tileset firstgid=\"1\" name=\"moving\" tilewidth=\"16\" tileheight=\"16\" "
      "tilecount=\"4\" columns=\"4\"><image source=\"tiles.png\" width=\"64\" height=\"16\"/>"
      "<tile id=\"0\"><animation><frame tileid=\"2\" duration=\"100\"/><frame tileid=\"3\" "
      "duration=\"100\"/></animation></tile></tileset>"};
  map.layers = {Cells(24, 2), Cells(24, 4, 2, {0, kH})};
  const std::string text = TextOfBoth(map);
  ExpectAsTiledDraws("level.tmx", text, "Level", 0, 0);
}

TEST_F(TiledTest, LayersInGroupsAndHiddenGroupsLeftOut) {
  WriteTileset();
  TestMap map;
  map.width = 10;
  map.height = 6;
  map.layers = {Cells(60, 4)};
  map.extra =
      " <group id=\"3\" name=\"Above\">\n  <layer id=\"4\" name=\"Trees\" width=\"10\" "
      "height=\"6\">" +
      TmxData(Cells(60, 4, 2, {0, kH}), "zlib") +
      "</layer>\n </group>\n <group id=\"5\" name=\"Off\" visible=\"0\">\n  <layer "
      "id=\"6\" name=\"Never\" width=\"10\" height=\"6\">" +
      TmxData(std::vector<uint32_t>(60, 99), "csv") + "</layer>\n </group>\n";
  const std::string text = TextOfBoth(map);
  EXPECT_NE(text.find("2 layers"), std::string::npos);
  ExpectAsTiledDraws("level.tmx", text, "Level", 0, 0);
}

TEST_F(TiledTest, ATilesetPictureInAnotherPalette) {
  // A true-colour picture, each colour a little off the palette's, magenta see-through.
  std::vector<uint8_t> rgb;
  for (int y = 0; y < kSide; ++y) {
    for (int k = 0; k < 2; ++k) {
      const std::vector<uint8_t> pixels = LevelTilePixels(k);
      for (int x = 0; x < kSide; ++x) {
        const uint8_t index = pixels[static_cast<size_t>(y * kSide + x)];
        const Rgb p = palette[index];
        if (index == 0) {
          rgb.insert(rgb.end(), {255, 0, 255});
        } else {
          rgb.insert(rgb.end(), {static_cast<uint8_t>(std::min(255, p.r + 5)),
                                 static_cast<uint8_t>(std::max(0, p.g - 4)), p.b});
        }
      }
    }
  }
  dir.Write("painted.png", EncodeRgbPng(2 * kSide, kSide, rgb));
  TestMap map;
  map.width = 8;
  map.height = 5;
  map.tilesets = {
      "<tileset firstgid=\"1\" name=\"painted\" tilewidth=\"16\" tileheight=\"16\" "
      "tilecount=\"2\" columns=\"2\"><image source=\"painted.png\" trans=\"ff00ff\" "
      "width=\"32\" height=\"16\"/></tileset>"};
  map.layers = {Cells(40, 2), Cells(40, 2, 3)};
  const std::string text = TextOfBoth(map);
  ExpectAsTiledDraws("level.tmx", text, "Level", 0, 0);
  const TslRun run = Run({"map", "level.tmx"});
  EXPECT_NE(run.err.find("painted.png"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("nearest palette colour"), std::string::npos) << run.err;
}

TEST_F(TiledTest, TheMapArrayFromAMemoryImage) {
  WriteTileset();
  TestMap map;
  map.width = 25;
  map.height = 14;
  map.layers = {Cells(350, 4), Cells(350, 4, 4, {0, kD})};
  dir.Write("level.tmx", Tmx(map));
  const TslRun run = Run({"map", "level.tmx", "--bsave", "level.map"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("BLOAD \"level.map\""), std::string::npos);
  EXPECT_EQ(dir.Read("level.map").size(), 7u + 2u * 25u * 14u * 4u);
  ExpectAsTiledDraws("level.tmx", run.out, "Level", 3, 1);
}

// The guide's small level: grass and water with a path, trees and flowers above them. With
// TESSELO_LEVEL_PICTURE set, the level as the checker draws it and as Tiled draws it are saved
// side by side there (docs/scripts/level.sh).
TEST_F(TiledTest, TheGuidesLevel) {
  const auto colour = [this](int r, int g, int b) {
    return static_cast<uint8_t>(NearestColour(
        palette, Rgb{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)}));
  };
  const auto tile = [&](const std::string& name, auto pixel) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) pixels.push_back(pixel(x, y));
    }
    dir.Write(name, TileFileBytes(kSide, kSide, pixels));
  };
  const uint8_t grass = colour(40, 150, 40), dark = colour(20, 100, 20);
  const uint8_t water = colour(40, 80, 200), foam = colour(150, 190, 255);
  const uint8_t stone = colour(150, 140, 120), edge = colour(100, 90, 80);
  const uint8_t leaf = colour(10, 120, 30), bark = colour(110, 70, 30);
  const uint8_t petal = colour(240, 220, 40), red = colour(220, 40, 40);
  tile("grass.tsl", [&](int x, int y) { return (x * 5 + y * 3) % 11 == 0 ? dark : grass; });
  tile("water.tsl", [&](int x, int y) { return (y % 6 == (x / 3) % 2 * 2) ? foam : water; });
  tile("path.tsl", [&](int x, int y) { return x % 8 == 0 || y % 8 == 0 ? edge : stone; });
  tile("tree.tsl", [&](int x, int y) -> uint8_t {
    const int dx = x - 8, dy = y - 6;
    if (dx * dx + dy * dy < 36) return leaf;
    return x >= 7 && x <= 8 && y >= 10 && y <= 14 ? bark : 0;
  });
  tile("flower.tsl", [&](int x, int y) -> uint8_t {
    const int dx = x - 8, dy = y - 8;
    if (dx * dx + dy * dy <= 2) return red;
    return dx * dx + dy * dy <= 8 ? petal : 0;
  });
  ASSERT_EQ(Run({"tileset", "grass.tsl", "water.tsl", "path.tsl", "tree.tsl", "flower.tsl", "-o",
                 "tiles.tsx"})
                .status,
            0);
  TestMap map;
  map.width = 20;
  map.height = 12;
  std::vector<uint32_t> ground, above;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool lake = (x - 14) * (x - 14) + (y - 7) * (y - 7) * 2 < 20;
      ground.push_back(lake ? 2 : y == 4 || x == 5 ? 3 : 1);
      const bool path = y == 4 || x == 5;
      uint32_t top = 0;
      if (!lake && !path && (x * 7 + y * 3) % 9 == 0) top = 4;
      if (!lake && !path && top == 0 && (x * 5 + y * 11) % 7 == 0) top = 5 | (x % 2 ? kH : 0);
      above.push_back(top);
    }
  }
  map.layers = {ground, above};
  const std::string text = TextOfBoth(map);
  ExpectAsTiledDraws("level.tmx", text, "Level", 0, 0);
  if (const char* picture = std::getenv("TESSELO_LEVEL_PICTURE")) {
    // Both at twice their size, the checker's screen on the left, 16 pixels apart.
    const std::vector<uint8_t> png = dir.Read("tiled.png");
    const Picture tiled = DecodePng(png, "tiled.png", 1 << 14);
    const auto screen = Drawn(text, "Level", 0, 0);
    const int w = 2 * 320 * 2 + 16, h = 2 * 192;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3, 255);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < 640; ++x) {
        const Rgb ours = palette[screen[static_cast<size_t>(y / 2) * 320 + x / 2]];
        const Rgba p = tiled.pixels[static_cast<size_t>(y / 2) * tiled.width + x / 2];
        for (const auto& [at, c] : {std::pair{x, ours}, std::pair{656 + x, Rgb{p.r, p.g, p.b}}}) {
          uint8_t* out = rgb.data() + (static_cast<size_t>(y) * w + at) * 3;
          out[0] = c.r;
          out[1] = c.g;
          out[2] = c.b;
        }
      }
    }
    const std::vector<uint8_t> bytes = EncodeRgbPng(w, h, rgb);
    std::FILE* f = std::fopen(picture, "wb");
    ASSERT_NE(f, nullptr) << picture;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

}  // namespace
}  // namespace tesselo::tsl::test
