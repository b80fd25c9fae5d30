// The tools behind the cells of the tool-button row, shared by the tools_*.cpp files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "device/screen.h"
#include "editor/editor.h"
#include "editor/layout.h"

namespace tesselo::editor::tools {

// Whether RunTool goes on to the mode highlight after the tool.
enum class ToolEnd { kHighlight, kEnded };

// Waits `milliseconds` while the left button is held, so a held cell repeats at that rate.
void HoldPause(Editor& ed, float milliseconds);

ToolEnd ScrollLeft(Editor& ed);
ToolEnd ScrollRight(Editor& ed);
ToolEnd ScrollUp(Editor& ed);
ToolEnd ScrollDown(Editor& ed);
ToolEnd ColoursUp(Editor& ed);
ToolEnd ColoursDown(Editor& ed);
ToolEnd Wider(Editor& ed);
ToolEnd Narrower(Editor& ed);
ToolEnd Taller(Editor& ed);
ToolEnd Shorter(Editor& ed);
ToolEnd ViewTiled(Editor& ed);
ToolEnd ViewTile(Editor& ed);
ToolEnd OverlayTile(Editor& ed);

// Asks for a tile name in the prompt box titled `title` and loads that tile into SpareBlock.
// False when nothing was typed, or when the tile could not be loaded (the error box has been
// shown then); the prompt box is gone either way.
bool PromptAndLoadSpareBlock(Editor& ed, std::string_view title);
// Clears the 20 x 20 well with its top-left pixel at (x, y) and shows SpareBlock in it.
void ShowSpareBlockInWell(Editor& ed, int16_t x, int16_t y);

// The mask colour typed into the "Mask Color" prompt: its leading number, rounded half to even;
// anything outside 0..255 is 0.
int16_t MaskColour(const std::string& text);

// Pixel (x, y) of the tile, x and y from 1, in the Preview.
inline int16_t GetTilePixel(Editor& ed, int x, int y) {
  return device::GetPixel(ed.tk.machine, PreviewX(x), PreviewY(y));
}
inline void SetTilePixel(Editor& ed, int x, int y, int colour) {
  device::SetPixel(ed.tk.machine, PreviewX(x), PreviewY(y), static_cast<int16_t>(colour));
}

}  // namespace tesselo::editor::tools
