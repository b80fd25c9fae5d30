// The tool-button row below the grid.
#pragma once

#include <cstdint>

#include "editor/editor.h"

namespace tesselo::editor {

// Runs the tool of the cell at HitCellX, HitCellY.
void RunTool(Editor& ed);
void SaveMask(Editor& ed);

// The frame of the tool cell with its top-left pixel at (x, y): a raised cell is light at top
// and left, a sunken (chosen) one is the same frame with the colours swapped. Does not hide the
// pointer.
void DrawToolCellFrame(Editor& ed, int16_t x, int16_t y, bool sunken);

}  // namespace tesselo::editor
