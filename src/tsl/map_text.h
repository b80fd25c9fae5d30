// A level as QBasic source: SUB LoadNAME fills the map array, the tile blocks and the tables
// from hexadecimal text in the SUB itself (as tsl bas fills its tiles: no DATA, READ or label),
// or reads the map array with BLOAD from a memory image beside the game; SUB DrawNAME (Col%,
// Row%) draws as many whole cells as fit on the 320 x 200 screen from that cell on, the first
// layer solid and each layer above it through its masks (AND, then OR), as Tiled shows them.
// The comment before them gives the lines a game adds at its start; DrawNAME comes before
// LoadNAME, in the order of their names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tsl/level_blocks.h"
#include "tsl/marked_part.h"

namespace tesselo::tsl {

// Every name the text defines, from NAME.
struct MapNames {
  explicit MapNames(const std::string& name);
  std::string load, draw;                             // the SUBs
  std::string map, blocks, put, mask;                 // the shared arrays, without %
  std::string hex, pair, i, layer, x, y, tile, form;  // the SUBs' own variables, with suffix
  // All of them without suffix, for the checks against a program.
  std::vector<std::string> All() const;
};

// The longest NAME whose lines stay within the QBasic editor's 255 characters.
inline constexpr size_t kMaxMapName = 32;

// Why NAME cannot name a level's SUBs and arrays, or nullopt when it can.
std::optional<std::string> MapNameProblem(const std::string& name);

// The NAME a map's file gives: its letters and digits, each after a dropped character in
// capitals ("my-level.tmx": MyLevel), cut to kMaxMapName; "Level" when none is left or the name
// would not do.
std::string DefaultMapName(const std::string& file);

// The marker lines round the part a later tsl map -o of the same NAME writes again: the first
// line after the empty one, and the last line before LoadNAME's END SUB. DrawNAME comes first, as
// the QBasic editors order SUBs by name.
PartMarkers MapMarkers(const std::string& name);

// The text, CR LF after every line: an empty line, the part, END SUB. `bsave`: the memory image
// LoadNAME reads the map from.
std::string MapText(const LevelArrays& level, const std::string& name,
                    const std::optional<std::string>& bsave);
// The part alone, from its begin marker to its end marker.
std::string MapPart(const LevelArrays& level, const std::string& name,
                    const std::optional<std::string>& bsave);

// The memory image of the map array, for BLOAD.
std::vector<uint8_t> MapImageFile(const LevelArrays& level);

}  // namespace tesselo::tsl
