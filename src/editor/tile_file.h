// Tile files: an image file holding one block of at most 20 x 20 pixels.
#pragma once

#include <span>
#include <string>

#include "device/file_name.h"
#include "editor/editor.h"

namespace tesselo::editor {

// The longest tile name the prompts take: a DOS name without its extension.
inline constexpr int16_t kTileNameLength = 8;

// The name rule for tiles (extension ".tsl"); `name` gets the trimmed and cut form. A refused
// name is shown in the "Bad file name" box; the result is then not ok, as for an empty name.
device::RuledName TileFileName(Editor& ed, std::string& name);

// Loads the named tile into the Preview and makes it the current tile. A file that cannot be
// loaded, or that is not a tile of 1..20 by 1..20 pixels, leaves the tile as it was and is
// reported in an error box.
// Returns the name's verdict: a refused name leaves everything as it was.
device::RuledName::Verdict LoadTile(Editor& ed, std::string& name);
// Saves the TileWidth x TileHeight tile under the name; a failure is reported in an error box
// and an existing file is left as it was. A refused name writes nothing.
device::RuledName::Verdict SaveTile(Editor& ed, std::string& name);

// Reads the tile file `tile` names (an ok name) into `block`, checking that it holds one block
// of 1..20 by 1..20 pixels. On failure shows the error box, leaves `block` as it was and
// returns false.
bool LoadTileBlock(Editor& ed, const device::RuledName& tile, std::span<uint8_t> block);

}  // namespace tesselo::editor
