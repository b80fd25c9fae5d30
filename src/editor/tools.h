// The tool-button row below the grid.
#pragma once

#include "editor/editor.h"

namespace tesselo::editor {

// Runs the tool of the cell at HitCellX, HitCellY.
void RunTool(Editor& ed);
void SaveMask(Editor& ed);

}  // namespace tesselo::editor
