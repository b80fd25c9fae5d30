// A level as Tiled keeps it: an orthogonal grid of cells, tile layers from the bottom up, and the
// tilesets their cells' numbers point into. Read from Tiled's XML maps (.tmx) and JSON maps
// (.tmj, .json), with their tilesets embedded or in files of their own (.tsx, .tsj).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tsl/errors.h"
#include "tsl/palette.h"
#include "tsl/png_codec.h"

namespace tesselo::tsl {

// Tiled's flip bits, at the top of a cell's number.
inline constexpr uint32_t kFlipHorizontal = 0x80000000u;
inline constexpr uint32_t kFlipVertical = 0x40000000u;
inline constexpr uint32_t kFlipDiagonal = 0x20000000u;
// The fourth bit, for hexagonal maps' rotation; the rest is the tile's number.
inline constexpr uint32_t kFlipBits = 0xF0000000u;

// A tileset as it stands in the map or in its own file, before its picture is read.
struct TilesetSource {
  uint32_t first_gid = 0;
  std::string where;  // the file the tileset is in, and its name, for messages
  int tile_width = 0;
  int tile_height = 0;
  int tile_count = 0;
  int columns = 0;  // 0 when not given: as many as fit
  int margin = 0;
  int spacing = 0;
  std::string image;  // the picture's file, as the program opens it (relative to the tileset)
  std::optional<Rgb> trans;      // the colour Tiled shows see-through in the picture
  bool separate_images = false;  // one picture a tile, which tsl does not take
  // Animated tiles: the tile of each one's first frame, which Tiled shows of a map at rest.
  std::map<int, int> first_frame;
};

struct TileLayer {
  std::string name;
  std::vector<uint32_t> cells;  // width x height, row by row, Tiled's numbers with flip bits
};

// What a reader finds; the numbers are checked by ReadLevel.
struct LevelSource {
  std::string file;
  std::string orientation = "orthogonal";
  std::string render_order = "right-down";
  bool infinite = false;
  int width = 0;
  int height = 0;
  int tile_width = 0;
  int tile_height = 0;
  std::vector<TilesetSource> tilesets;
  std::vector<TileLayer> layers;   // the visible tile layers, bottom first
  std::vector<std::string> notes;  // one line each for what is left out
};

// A tile of a tileset as the game draws it: palette indices and which pixels are see-through.
struct LevelTile {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  std::vector<bool> clear;  // true where Tiled shows the layer below
};

struct Level {
  std::string file;
  int width = 0;
  int height = 0;
  int tile_width = 0;
  int tile_height = 0;
  std::vector<TileLayer> layers;
  // The tiles the cells use, by Tiled's number (without the flip bits).
  std::map<uint32_t, LevelTile> tiles;
  // One line each for what is left out, and for pictures whose colours are not the palette's.
  std::vector<std::string> notes;
};

// A map tsl cannot make a level of: exit status 2, and nothing is written.
class LevelRefusal : public Failure {
 public:
  using Failure::Failure;
};

// The largest file of a map or a tileset tsl reads, and the largest picture side.
inline constexpr size_t kMapReadLimit = 64 << 20;
inline constexpr int kMaxTilesetSide = 8192;
// The most cells a map may have before its layers are read.
inline constexpr uint64_t kMaxMapCells = 1 << 20;

// The readers; each throws Failure for a file that is not what it says, LevelRefusal for one
// tsl does not take.
LevelSource ParseTmx(platform::FileSystem& files, const std::string& name);
LevelSource ParseTiledJson(platform::FileSystem& files, const std::string& name);
TilesetSource ParseTsx(platform::FileSystem& files, const std::string& name, uint32_t first_gid);
TilesetSource ParseTsj(platform::FileSystem& files, const std::string& name, uint32_t first_gid);

// Refuses a map that is not an orthogonal, right-down grid of fixed size, before its tilesets and
// layers are read.
void CheckGrid(const LevelSource& level);

// An external tileset by its file's ending.
TilesetSource ParseTilesetFile(platform::FileSystem& files, const std::string& name,
                               uint32_t first_gid);

// How a layer (or a group of layers) looks in Tiled beyond its tiles, which PUT cannot show.
struct LayerLook {
  double opacity = 1;
  double offset_x = 0, offset_y = 0;
  bool tinted = false;
};
// The line that says what of `look` is left out, or "" when nothing is.
std::string LayerLookNote(const std::string& file, const std::string& layer, const LayerLook& look);

// "#rrggbb" or "rrggbb", as Tiled writes a colour; nullopt for anything else.
std::optional<Rgb> ParseHexColour(const std::string& text);

// A file named in another, as the program opens it: relative to the naming file's folder.
std::string BesideFile(const std::string& naming_file, const std::string& named);

// A tile layer's data: "csv", "base64" with "", "zlib", "gzip" or "zstd", as Tiled writes it.
std::vector<uint32_t> DecodeLayerData(const std::string& text, const std::string& encoding,
                                      const std::string& compression, size_t cells,
                                      const std::string& where);

// Reads the map (by its ending: .tmx, or .tmj / .json) and every picture its cells use, each
// pixel in `palette` as tsl import takes pictures.
Level ReadLevel(platform::FileSystem& files, const std::string& name, const Palette& palette);

}  // namespace tesselo::tsl
