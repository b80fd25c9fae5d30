// Tiles as QBasic source: for each tile, the very words that BLOAD of its tile file puts into an
// integer array (the block's width in bits, its height, then the pixel bytes two to a word, low
// byte first), held as text in the SUB itself, and turned into the array's words there, so a
// game draws its tiles with PUT and needs no tile file beside it.
//
// The text follows QuickBASIC 4.5's rules, and QB64's: no DATA, READ, RESTORE or line label at
// all, so the SUB stays a plain procedure and the game's own READ position is never moved; every
// variable the SUB uses is declared (its own with DIM, the arrays by the DIM SHARED lines the
// comment gives), so it compiles under OPTION _EXPLICIT; lines end in CR LF and stay well under
// the QBasic editor's 255 characters; only printable ASCII. Each tile's words are hexadecimal
// digits in string literals, four a word (low byte first, as in the file), and each word is
// made with CVI from its two bytes, CHR$(VAL("&H" + two digits)): no number ever overflows,
// whatever QBasic makes of "&H" values of four digits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tsl/marked_part.h"
#include "tsl/tile.h"

namespace tesselo::tsl {

inline constexpr char kDefaultSubName[] = "LoadTiles";
// QBasic's limit for a name.
inline constexpr size_t kMaxBasicName = 40;
// Hexadecimal digits in each string literal: 16 words.
inline constexpr size_t kHexDigitsPerLine = 64;

struct BasTile {
  std::string file;  // the tile file's name, for the array's name and the comments
  Tile tile;
};

// The words BLOAD puts into the array: 8 x width, height, the pixels two to a word (the last
// one padded with 0).
std::vector<int16_t> BlockWords(const Tile& tile);

// The letters and digits of a file's name without directory and extension, each one after a
// dropped character in capitals ("my-hero.tsl" gives MyHero).
std::string NameStem(const std::string& file);

// One array name for each file: "Tile" followed by the letters and digits of its name without
// directory and extension, each one after a dropped character in capitals ("my-hero.tsl" gives
// TileMyHero), at most 40 characters, made unique (QBasic ignores letter case) by a number.
std::vector<std::string> ArrayNames(const std::vector<std::string>& files);

// The names the SUB declares for itself: the hexadecimal text, the word's four digits and the
// counter, the SUB's name and "Hex", "Pair" and "Word" (so they cannot meet a SHARED name of
// another set of tiles).
struct SubLocals {
  std::string hex, pair, word;  // without the type suffix
};
SubLocals LocalsOf(const std::string& sub_name);
// The longest SUB name whose locals stay within QBasic's 40 characters.
inline constexpr size_t kMaxSubName = kMaxBasicName - 4;

// Whether `name` is one of QBasic's reserved words (letter case ignored; a word ending in "$",
// such as CHR$, counts without it too).
bool IsBasicKeyword(std::string_view name);

// Why `name` cannot be a SUB's name, or nullopt when it can: a letter, then letters and digits,
// at most kMaxSubName in all, no reserved word, not beginning with FN (QBasic keeps those for
// DEF FN functions).
std::optional<std::string> SubNameProblem(const std::string& name);

// The line the game needs for a tile's array of `words` words, the comment's DIM line:
// "DIM SHARED TileHouse%(0 TO 201)". The lower bound is given, so OPTION BASE 1 cannot shift
// the words.
std::string ArrayDimLine(const std::string& array, size_t words);

// The marker lines round the part of the text that a later tsl bas -o of the same SUB writes
// again: the first line after the empty one, and the last line before END SUB (inside the SUB,
// where the QBasic editors keep it with the SUB wherever they move SUBs to).
PartMarkers BasMarkers(const std::string& sub_name);
inline constexpr char kEndSub[] = "END SUB";

// The text, CR LF after every line: an empty line (which also ends a last line of the file it
// is appended to that lacks its line end), the part between and with the markers, END SUB.
std::string BasText(const std::vector<BasTile>& tiles, const std::string& sub_name);
// The part alone, from its begin marker to its end marker.
std::string BasPart(const std::vector<BasTile>& tiles, const std::string& sub_name);

}  // namespace tesselo::tsl
