// Levels for the tests of tsl tileset and tsl map: tiles, Tiled maps written in any of Tiled's
// encodings, Tiled itself run headless, and a level run through the checker's SCREEN 13 model.
#pragma once

#include <zlib.h>
#include <zstd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base64_text.h"
#include "basic_run.h"
#include "tsl/colour_match.h"
#include "tsl/palette.h"
#include "tsl/png_codec.h"
#include "tsl_fixture.h"

namespace tesselo::tsl::test {

inline constexpr int kSide = 16;

// Tile k of the tests: no two alike, none the same flipped, about a fifth of its pixels colour 0.
inline std::vector<uint8_t> LevelTilePixels(int k) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const bool clear = (x + 2 * y + 7 * k) % 5 == 0;
      pixels.push_back(clear ? 0 : static_cast<uint8_t>(16 + (x * 3 + y * 5 + k * 11) % 200));
    }
  }
  return pixels;
}

inline std::vector<uint8_t> Deflate(const std::vector<uint8_t>& bytes, bool gzip) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> out(deflateBound(&z, bytes.size()) + 32);
  z.next_in = const_cast<Bytef*>(bytes.data());
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return out;
}

// A layer's data element in Tiled's XML: "csv", "xml", "base64", "zlib", "gzip" or "zstd".
inline std::string TmxData(const std::vector<uint32_t>& cells, const std::string& encoding) {
  if (encoding == "xml") {
    std::string xml = "<data>";
    for (const uint32_t c : cells) xml += "<tile gid=\"" + std::to_string(c) + "\"/>";
    return xml + "</data>";
  }
  if (encoding == "csv") {
    std::string csv;
    for (const uint32_t c : cells) csv += (csv.empty() ? "" : ",") + std::to_string(c);
    return "<data encoding=\"csv\">\n" + csv + "\n</data>";
  }
  std::vector<uint8_t> bytes;
  for (const uint32_t c : cells) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(c >> shift));
  }
  std::string compression;
  if (encoding == "zlib" || encoding == "gzip") {
    bytes = Deflate(bytes, encoding == "gzip");
    compression = " compression=\"" + encoding + "\"";
  } else if (encoding == "zstd") {
    std::vector<uint8_t> packed(ZSTD_compressBound(bytes.size()));
    packed.resize(ZSTD_compress(packed.data(), packed.size(), bytes.data(), bytes.size(), 3));
    bytes = packed;
    compression = " compression=\"zstd\"";
  }
  return "<data encoding=\"base64\"" + compression + ">\n" + Base64(bytes) + "\n</data>";
}

struct TestMap {
  int width = 0;
  int height = 0;
  std::vector<std::vector<uint32_t>> layers;
  std::string encoding = "csv";
  // <tileset .../> elements, in order; the first tileset is tiles.tsx unless given.
  std::vector<std::string> tilesets = {"<tileset firstgid=\"1\" source=\"tiles.tsx\"/>"};
  std::string map_attributes = "orientation=\"orthogonal\" renderorder=\"right-down\"";
  std::string extra;  // more elements after the layers
};

inline std::string Tmx(const TestMap& m) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" " +
                    m.map_attributes + " width=\"" + std::to_string(m.width) + "\" height=\"" +
                    std::to_string(m.height) + "\" tilewidth=\"16\" tileheight=\"16\" " +
                    "infinite=\"0\" nextlayerid=\"9\" nextobjectid=\"1\">\n";
  for (const std::string& t : m.tilesets) xml += " " + t + "\n";
  for (size_t l = 0; l < m.layers.size(); ++l) {
    xml += " <layer id=\"" + std::to_string(l + 1) + "\" name=\"Layer " + std::to_string(l + 1) +
           "\" width=\"" + std::to_string(m.width) + "\" height=\"" + std::to_string(m.height) +
           "\">\n  " + TmxData(m.layers[l], m.encoding) + "\n </layer>\n";
  }
  return xml + m.extra + "</map>\n";
}

// A layer of `count` cells: tiles 1 to `tiles` in a scattered order, every `gap`-th cell empty
// (none when 0), each cell's flip bits from `flips` in turn.
inline std::vector<uint32_t> Cells(size_t count, uint32_t tiles, size_t gap = 0,
                                   std::vector<uint32_t> flips = {0}, uint32_t first = 1) {
  std::vector<uint32_t> cells;
  for (size_t i = 0; i < count; ++i) {
    if (gap != 0 && i % gap == gap - 1) {
      cells.push_back(0);
      continue;
    }
    const uint32_t tile = first + static_cast<uint32_t>((i * 7 + i / 5) % tiles);
    cells.push_back(tile | flips[i % flips.size()]);
  }
  return cells;
}

inline bool HaveTiled() {
#ifdef _WIN32
  return false;
#else
  return std::system(
             "command -v tiled >/dev/null 2>&1 && command -v tmxrasterizer "
             ">/dev/null 2>&1") == 0;
#endif
}

// Runs a command of Tiled's headless in the current directory; true when it succeeds.
inline bool RunTiled(const std::string& command) {
  const std::string line = "QT_QPA_PLATFORM=offscreen " + command + " >tiled.log 2>&1";
  return std::system(line.c_str()) == 0;
}

class LevelTest : public TslTest {
 protected:
  void SetUp() override {
    palette = ReadPalette(files, std::nullopt);
    for (int k = 0; k < 6; ++k) {
      dir.Write("t" + std::to_string(k) + ".tsl", TileFileBytes(kSide, kSide, LevelTilePixels(k)));
    }
  }

  // tiles.tsx of tiles t0 to t(n-1).
  void WriteTileset(const std::string& name = "tiles.tsx", int count = 4, int from = 0) {
    std::vector<std::string> args = {"tileset"};
    for (int k = from; k < from + count; ++k) args.push_back("t" + std::to_string(k) + ".tsl");
    args.insert(args.end(), {"-o", name});
    const TslRun run = Run(args);
    ASSERT_EQ(run.status, 0) << run.err;
  }

  // The level's text, run: LoadNAME, then DrawNAME from (col, row); the checker's screen.
  std::array<uint8_t, kScreen13Width * kScreen13Height> Drawn(const std::string& text,
                                                              const std::string& name, int col,
                                                              int row) {
    BasicRunner runner(text, [this](const std::string& file) {
      return dir.Exists(file) ? dir.Read(file) : std::vector<uint8_t>{};
    });
    runner.Call("Load" + name);
    runner.Call("Draw" + name, {col, row});
    for (const std::string& e : runner.errors()) ADD_FAILURE() << e;
    return runner.screen();
  }

  // Compares the screen with Tiled's own picture of the map (tmxrasterizer), each pixel as its
  // palette colour: the picture's see-through pixels are colour 0 of an empty screen, others
  // the palette colour nearest theirs. Cells past the map's edge are blank, and the strip the
  // whole cells leave at the right and the bottom is never drawn on.
  void ExpectAsTiledDraws(const std::string& map, const std::string& text, const std::string& name,
                          int col, int row) {
    ASSERT_TRUE(RunTiled("tmxrasterizer " + map + " tiled.png")) << Log();
    const std::vector<uint8_t> png = dir.Read("tiled.png");
    const Picture tiled = DecodePng(png, "tiled.png", 1 << 14);
    const auto screen = Drawn(text, name, col, row);
    const int cols = kScreen13Width / kSide, rows = kScreen13Height / kSide;
    int wrong = 0;
    for (int y = 0; y < kScreen13Height; ++y) {
      for (int x = 0; x < kScreen13Width; ++x) {
        Rgb want = palette[0];
        const int mx = x + col * kSide, my = y + row * kSide;
        if (x < cols * kSide && y < rows * kSide && mx >= 0 && my >= 0 && mx < tiled.width &&
            my < tiled.height) {
          const Rgba p = tiled.pixels[static_cast<size_t>(my) * tiled.width + mx];
          if (p.a >= kOpaqueFrom) want = palette[NearestColour(palette, Rgb{p.r, p.g, p.b})];
        }
        const Rgb got = palette[screen[static_cast<size_t>(y) * kScreen13Width + x]];
        if (got != want && wrong++ < 5) {
          ADD_FAILURE() << map << ": pixel (" << x << ", " << y << ") is colour "
                        << int{screen[static_cast<size_t>(y) * kScreen13Width + x]}
                        << ", Tiled shows (" << int{want.r} << ", " << int{want.g} << ", "
                        << int{want.b} << ")";
        }
      }
    }
    EXPECT_EQ(wrong, 0) << map;
  }

  std::string Log() const {
    const std::vector<uint8_t> log =
        dir.Exists("tiled.log") ? dir.Read("tiled.log") : std::vector<uint8_t>{};
    return std::string(log.begin(), log.end());
  }

  Palette palette;
};

}  // namespace tesselo::tsl::test
