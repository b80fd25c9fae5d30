// The tile editor's state and its screen. The tile's pixels live on the screen itself: the
// Preview, (129, 26) to (148, 45), is the tile; the magnified grid mirrors it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "device/blocks.h"
#include "toolkit/toolkit.h"

namespace tesselo::editor {

// What a press on the grid does; the values are those the program's state has always held.
enum class GridMode : int16_t { kPick = 1, kPaint = 2, kFill = 3 };

// The numbers ToolCell records: only these cells record themselves, and only the mode cells
// among them move the chosen-tool frame.
inline constexpr int16_t kPaintCell = 1;
inline constexpr int16_t kPickCell = 2;
inline constexpr int16_t kScrollLeftCell = 3;
inline constexpr int16_t kScrollRightCell = 4;
inline constexpr int16_t kFillCell = 5;
inline constexpr int16_t kScrollUpCell = 7;
inline constexpr int16_t kScrollDownCell = 8;

// The tile as it stood when it was last loaded, saved, or blanked by New or Close.
struct KeptTile {
  int16_t width = 0;
  int16_t height = 0;
  std::array<uint8_t, 400> pixels{};
  bool told_unsaved = false;  // what the host was last told
};

class Editor {
 public:
  explicit Editor(toolkit::Toolkit& toolkit) : tk(toolkit) {}

  toolkit::Toolkit& tk;

  bool EditorActive = false;  // from the first OpenTileEditor on
  int16_t TileWidth = 16;
  int16_t TileHeight = 16;
  int16_t LeftColour = 0;
  int16_t RightColour = 0;
  GridMode ToolMode = GridMode::kPaint;
  int16_t HitCellX = 0;
  int16_t HitCellY = 0;
  std::string TileName = "soon";  // the tile OpenTileEditor loads
  std::string FileName;           // the name last given in the File menu
  int16_t ToolCell = 0;
  int16_t PreviousToolCell = 0;

  KeptTile Kept;

  device::BlockBuffer UndoBlock{};
  device::BlockBuffer TileBlock{};
  device::BlockBuffer SpareBlock{};

  // Interface pictures, loaded at start-up.
  device::BlockBuffer BackgroundPicture{};
  std::array<device::BlockBuffer, 5> ButtonPictures{};
};

void OpenTileEditor(Editor& ed);
void DrawEditorBackground(Editor& ed);
void DrawGrid(Editor& ed);
void RedrawGrid(Editor& ed);
void ShowColours(Editor& ed);
void TakeUndoSnapshot(Editor& ed);
void UndoTile(Editor& ed);

// The tile as it now is counts as the one in its file (the host hears of it at the next
// TellIfUnsaved).
void KeepTile(Editor& ed);
// Tells the host when the tile starts or stops differing from the one kept; called after
// anything that may have changed it.
void TellIfUnsaved(Editor& ed);

// Painting and colour picking: the main loop's presses below the menu bar.
void EditorLeftClick(Editor& ed, int16_t x, int16_t y, float half_x);
void EditorRightClick(Editor& ed, int16_t x, int16_t y, float half_x);

}  // namespace tesselo::editor
