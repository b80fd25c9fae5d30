// Tiles as QBasic source: DATA lines holding, for each tile, the very words that BLOAD of its
// tile file puts into an integer array (the block's width in bits, its height, then the pixel
// bytes two to a word, low byte first), and a SUB that READs them into one array per tile, so
// a game draws its tiles with PUT and needs no tile file beside it.
//
// The text runs unchanged in QBasic 4.5 and QB64: lines end in CR LF and stay well under 255
// characters, every value is a decimal integer in -32768..32767 (a word above 32767 is written
// as the negative number of the same bits), the DATA lines sit inside the SUB behind a label
// of its own that the SUB RESTOREs to first, and no name ends up a keyword of either: arrays
// are "Tile" and the file's name, the loop counter is the SUB's own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tsl/tile.h"

namespace tesselo::tsl {

inline constexpr char kDefaultSubName[] = "LoadTiles";
// QBasic's limit for a name.
inline constexpr size_t kMaxBasicName = 40;
inline constexpr int kWordsPerDataLine = 16;

struct BasTile {
  std::string file;  // the tile file's name, for the array's name and the comments
  Tile tile;
};

// The words BLOAD puts into the array: 8 x width, height, the pixels two to a word (the last
// one padded with 0).
std::vector<int16_t> BlockWords(const Tile& tile);

// One array name for each file: "Tile" followed by the letters and digits of its name without
// directory and extension, each one after a dropped character in capitals ("my-hero.tsl" gives
// TileMyHero), at most 40 characters, made unique (QBasic ignores letter case) by a number.
std::vector<std::string> ArrayNames(const std::vector<std::string>& files);

// Whether `name` is a name this program may give a SUB: a letter, then letters and digits, at
// most 40 characters.
bool IsBasicName(const std::string& name);

// The text, CR LF after every line; it begins with an empty line, which also ends a last line
// of the file it is appended to that lacks its line end.
std::string BasText(const std::vector<BasTile>& tiles, const std::string& sub_name);

}  // namespace tesselo::tsl
