// Tile files: an image file holding one block of at most 20 x 20 pixels.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "editor/editor.h"

namespace tesselo::editor {

// The longest tile name the prompts take: a DOS name without its extension.
inline constexpr int16_t kTileNameLength = 8;

// The name rule: trim blanks; "" when empty; cut at the first "."; the file name is the rest
// with ".tsl" appended. nullopt for an empty name. `name` gets the trimmed and cut form.
std::optional<std::string> TileFileName(std::string& name);

// Loads the named tile into the Preview and makes it the current tile. A file that cannot be
// loaded, or that is not a tile of 1..20 by 1..20 pixels, leaves the tile as it was and is
// reported in an error box.
void LoadTile(Editor& ed, std::string& name);
// Saves the TileWidth x TileHeight tile under the name; a failure is reported in an error box
// and an existing file is left as it was.
void SaveTile(Editor& ed, std::string& name);

// Reads the tile file `file_name` into `block`, checking that it holds one block of 1..20 by
// 1..20 pixels. On failure shows the error box, leaves `block` as it was and returns false.
bool LoadTileBlock(Editor& ed, const std::string& file_name, std::span<uint8_t> block);

}  // namespace tesselo::editor
