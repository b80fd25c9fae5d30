// A map read whole: its grid checked, and every tile its cells use cut from its tileset's
// picture, in the palette.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/path_text.h"
#include "tsl/colour_match.h"
#include "tsl/level.h"
#include "tsl/outputs.h"

namespace tesselo::tsl {
namespace {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;

// Names a cell for messages as (column, row), both counted from 0: in a map 20 cells wide, index
// 45 is cell (5, 2).
std::string Cell(const Level& level, size_t layer, size_t index) {
  return level.file + ", layer \"" + level.layers[layer].name + "\", cell (" +
         std::to_string(index % static_cast<size_t>(level.width)) + ", " +
         std::to_string(index / static_cast<size_t>(level.width)) + ")";
}

// The tileset a tile's number falls in: the one with the greatest first number not above it.
const TilesetSource* TilesetOfTile(const std::vector<TilesetSource>& tilesets, uint32_t tile) {
  // The tilesets may stand in any order. With first numbers 1 and 101, tile 150 falls in the
  // second and tile 100 in the first. The result is null when the tile lies below all first
  // numbers; a tile past the end of its tileset is still given that tileset, so ReadLevel has to
  // compare it with the count.
  const TilesetSource* found = nullptr;
  for (const TilesetSource& t : tilesets) {
    if (t.first_gid <= tile && (found == nullptr || t.first_gid > found->first_gid)) found = &t;
  }
  return found;
}

// A tileset with its picture loaded. `indices` holds the palette index of each pixel, in the same
// order as the picture's own pixels, which are kept because Cut needs their alpha and true colour.
// `source` points into the caller's list of tilesets, which must outlive the sheet.
struct Sheet {
  const TilesetSource* source = nullptr;
  int columns = 0;
  int count = 0;
  Picture picture;
  std::vector<uint8_t> indices;
};

Sheet ReadSheet(platform::FileSystem& files, const TilesetSource& t, const Palette& palette,
                std::vector<std::string>& notes) {
  // Besides catching nonsense, the upper bounds keep the sums and products of ints below from
  // overflowing. The tile sizes are bounded already, as ReadLevel has matched them with the map's.
  if (t.margin < 0 || t.spacing < 0 || t.margin > kMaxTilesetSide || t.spacing > kMaxTilesetSide) {
    throw Failure(t.where, "a margin or spacing of the tileset that no picture has");
  }
  Sheet sheet;
  sheet.source = &t;
  try {
    sheet.picture = ReadPngFile(files, t.image, kMaxTilesetSide);
  } catch (const Failure& failure) {
    // Whatever kept the picture from being read, the message is given again under the tileset's
    // name, so that the user learns which tileset asked for the file.
    throw LevelRefusal(t.where, std::string("its picture cannot be read: ") + failure.what());
  }
  const Import imported = ImportPicture(sheet.picture, palette, std::nullopt);
  sheet.indices = imported.tile.pixels;
  if (imported.approximated > 0) {
    notes.push_back(t.image + ": " + std::to_string(imported.approximated) + " of " +
                    std::to_string(sheet.indices.size()) +
                    " pixels took the nearest palette colour");
  }
  const int step_x = t.tile_width + t.spacing;
  const int step_y = t.tile_height + t.spacing;
  // One spacing is added because the last tile in a row has none after it. With tiles of 16,
  // margin 1 and spacing 1, a picture 69 wide gives (69 - 2 + 1) / 17 = 4 columns; one of 68 gives
  // 3. A picture smaller than its margins gives 0.
  sheet.columns = t.columns > 0
                      ? t.columns
                      : std::max(0, (sheet.picture.width - 2 * t.margin + t.spacing) / step_x);
  const int rows = std::max(0, (sheet.picture.height - 2 * t.margin + t.spacing) / step_y);
  // The tileset's own count wins over what the picture has room for, so a tile below `count` can
  // still lie outside the picture; Cut tests for that.
  sheet.count = t.tile_count > 0 ? t.tile_count : sheet.columns * rows;
  return sheet;
}

// Copies one tile out of the sheet. `id` counts within the tileset and finds the place, while
// `tile` is the map's number and serves the message. The sheet must have at least one column,
// which ReadLevel makes sure of, or the division below would be by zero.
LevelTile Cut(const Sheet& sheet, uint32_t id, uint32_t tile, const std::string& where) {
  const TilesetSource& t = *sheet.source;
  // In 64 bits: a tileset's own tile count may be any number.
  const int64_t columns = sheet.columns;
  // In a sheet of 3 columns with tiles of 16, margin 1 and spacing 1, id 7 is column 1 of row 2:
  // left is 1 + 1 * 17 = 18 and top is 1 + 2 * 17 = 35.
  const int64_t left = t.margin + int64_t{id} % columns * (t.tile_width + t.spacing);
  const int64_t top = t.margin + int64_t{id} / columns * (t.tile_height + t.spacing);
  // Tested while the numbers are still 64-bit; past this they fit an int, and the loops stay
  // inside the picture.
  if (left + t.tile_width > sheet.picture.width || top + t.tile_height > sheet.picture.height) {
    throw LevelRefusal(where, "tile " + std::to_string(tile) + " lies outside the picture " +
                                  t.image + " of " + t.where);
  }
  const int x0 = static_cast<int>(left), y0 = static_cast<int>(top);
  LevelTile cut;
  cut.width = t.tile_width;
  cut.height = t.tile_height;
  for (int y = y0; y < y0 + t.tile_height; ++y) {
    for (int x = x0; x < x0 + t.tile_width; ++x) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(sheet.picture.width) +
                       static_cast<size_t>(x);
      const Rgba& p = sheet.picture.pixels[i];
      // The key colour is compared with the picture's own colour and not with the palette's, so a
      // pixel merely rounded to the same palette entry does not turn see-through.
      const bool keyed = t.trans && Rgb{p.r, p.g, p.b} == *t.trans;
      cut.pixels.push_back(sheet.indices[i]);
      cut.clear.push_back(p.a < kOpaqueFrom || keyed);
    }
  }
  return cut;
}

}  // namespace

// "#ff8000" becomes 0xFF8000 and is split into 255, 128 and 0. A colour of eight digits, with
// alpha, gives nullopt. The digits are checked beforehand because strtoul would stop quietly at a
// wrong one.
std::optional<Rgb> ParseHexColour(const std::string& text) {
  std::string digits = text;
  if (!digits.empty() && digits[0] == '#') digits.erase(0, 1);
  if (digits.size() != 6 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return std::nullopt;
  const unsigned long value = std::strtoul(digits.c_str(), nullptr, 16);
  return Rgb{static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
             static_cast<uint8_t>(value)};
}

// Gathers what differs from a plain layer into one list, so a half-opaque, tinted layer gives "the
// opacity, tint of layer ..." in a single line.
std::string LayerLookNote(const std::string& file, const std::string& layer,
                          const LayerLook& look) {
  std::string left;
  const auto add = [&left](const char* what) {
    left += (left.empty() ? "" : ", ") + std::string(what);
  };
  if (look.opacity < 1) add("opacity");
  if (look.offset_x != 0 || look.offset_y != 0) add("offset");
  if (look.tinted) add("tint");
  if (left.empty()) return "";
  return file + ": the " + left + " of layer \"" + layer +
         "\" left out: the game draws its tiles as they are";
}

std::string BesideFile(const std::string& naming_file, const std::string& named) {
  // From the root, or (on Windows) from a drive: as it stands.
  const bool drive = platform::kHostPathStyle == platform::PathStyle::kWindows &&
                     named.size() >= 2 && std::isalpha(static_cast<unsigned char>(named[0])) &&
                     named[1] == ':';
  // An empty name stays empty instead of turning into the name of a folder.
  if (named.empty() || platform::IsPathSeparator(named[0]) || drive) {
    return named;
  }
  return std::string(platform::DirectoryOf(naming_file)) + named;
}

// The order of the tests matters: the sizes must be known to be positive before they are cast to
// unsigned and multiplied, as a negative one would turn into a huge number. A map of 1024 x 1024
// cells is exactly at the limit and passes.
void CheckGrid(const LevelSource& level) {
  if (level.orientation != "orthogonal") {
    throw LevelRefusal(level.file, "the map is " + level.orientation +
                                       "; tsl draws orthogonal maps only, as PUT lays blocks "
                                       "side by side");
  }
  if (level.render_order != "right-down") {
    throw LevelRefusal(level.file, "the map draws its tiles " + level.render_order +
                                       "; tsl takes right-down, Tiled's default");
  }
  if (level.infinite) {
    throw LevelRefusal(level.file,
                       "an infinite map; make it of fixed size in Tiled (Map > Map "
                       "Properties, untick Infinite)");
  }
  if (level.width < 1 || level.height < 1 || level.tile_width < 1 || level.tile_height < 1) {
    throw Failure(level.file, "the map gives no size of itself or of its tiles");
  }
  if (level.tile_width > kScreenWidth || level.tile_height > kScreenHeight) {
    throw LevelRefusal(level.file, "tiles of " + std::to_string(level.tile_width) + " x " +
                                       std::to_string(level.tile_height) +
                                       " pixels do not fit on the 320 x 200 screen");
  }
  // Far more than QuickBASIC holds; refused before the layers would take the memory.
  if (static_cast<uint64_t>(level.width) * static_cast<uint64_t>(level.height) > kMaxMapCells) {
    throw LevelRefusal(level.file, "a map of " + std::to_string(level.width) + " x " +
                                       std::to_string(level.height) +
                                       " cells is too large for QuickBASIC, whose arrays hold at "
                                       "most 64 KB");
  }
}

// Names ending in neither of these are read as XML, whatever their ending.
TilesetSource ParseTilesetFile(platform::FileSystem& files, const std::string& name,
                               uint32_t first_gid) {
  if (HasExtension(name, ".tsj") || HasExtension(name, ".json")) {
    return ParseTsj(files, name, first_gid);
  }
  return ParseTsx(files, name, first_gid);
}

// Takes the parsed map over, then walks the cells and cuts a picture for each tile number they
// use. The cells keep their flip bits; the tiles are stored unflipped, and BuildLevelArrays turns
// them later.
Level ReadLevel(platform::FileSystem& files, const std::string& name, const Palette& palette) {
  const LevelSource source =
      HasExtension(name, ".tmx") ? ParseTmx(files, name) : ParseTiledJson(files, name);
  Level level;
  level.file = name;
  level.width = source.width;
  level.height = source.height;
  level.tile_width = source.tile_width;
  level.tile_height = source.tile_height;
  level.layers = source.layers;
  level.notes = source.notes;
  // This covers tilesets no cell uses as well, and comes before the pictures are read because
  // ReadSheet divides by the tile sizes.
  for (const TilesetSource& t : source.tilesets) {
    if (t.tile_width != level.tile_width || t.tile_height != level.tile_height) {
      throw LevelRefusal(t.where, "tiles of " + std::to_string(t.tile_width) + " x " +
                                      std::to_string(t.tile_height) + " pixels in a map of " +
                                      std::to_string(level.tile_width) + " x " +
                                      std::to_string(level.tile_height) +
                                      "; a level is one grid, all its tiles of one size");
    }
  }
  // The tiles the cells use, each tileset's picture read once, when a cell needs it.
  std::map<const TilesetSource*, Sheet> sheets;
  for (size_t l = 0; l < level.layers.size(); ++l) {
    const std::vector<uint32_t>& cells = level.layers[l].cells;
    for (size_t i = 0; i < cells.size(); ++i) {
      const uint32_t tile = cells[i] & ~kFlipBits;
      // Without its flip bits a tile is cut once, however often and in whatever forms it appears.
      // 0 is an empty cell.
      if (tile == 0 || level.tiles.count(tile) != 0) continue;
      const TilesetSource* t = TilesetOfTile(source.tilesets, tile);
      if (t == nullptr) {
        throw LevelRefusal(Cell(level, l, i),
                           "tile " + std::to_string(tile) + " is in no tileset of the map");
      }
      if (t->separate_images) {
        throw LevelRefusal(t->where,
                           "a tileset of one picture a tile; tsl takes a tileset "
                           "cut from one picture (tsl tileset writes one)");
      }
      // The sheets are found by the tileset's address, which holds because `source` does not
      // change while they are in use.
      auto found = sheets.find(t);
      if (found == sheets.end()) {
        found = sheets.emplace(t, ReadSheet(files, *t, palette, level.notes)).first;
      }
      uint32_t id = tile - t->first_gid;
      // The picture of an animated tile's first frame is stored under the number the cell holds,
      // so the cells need no change. With first number 101, tile 105 has id 4; if its first frame
      // is 9, tile 9 of the sheet is cut and kept as 105.
      if (const auto frame = t->first_frame.find(static_cast<int>(id));
          frame != t->first_frame.end() && frame->second >= 0) {
        id = static_cast<uint32_t>(frame->second);
      }
      // Comes after the step to the first frame, so that a frame's id is held to the count too,
      // and before Cut, which divides by the columns.
      if (found->second.columns < 1 || id >= static_cast<uint32_t>(found->second.count)) {
        throw LevelRefusal(Cell(level, l, i),
                           "tile " + std::to_string(tile) + " is in no tileset of the map (" +
                               t->where + " has " + std::to_string(found->second.count) +
                               " tiles from " + std::to_string(t->first_gid) + ")");
      }
      level.tiles.emplace(tile, Cut(found->second, id, tile, Cell(level, l, i)));
    }
  }
  return level;
}

}  // namespace tesselo::tsl
