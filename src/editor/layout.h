// Where the editor's parts lie on the screen; shared by the editor's own files.
#pragma once

#include <cstdint>

#include "device/image_format.h"

namespace tesselo::editor {

// The Preview: the tile's only store, 20 x 20 pixels; pixel (128 + i, 25 + j) is grid cell (i, j).
inline constexpr int16_t kPreviewLeft = 129;
inline constexpr int16_t kPreviewTop = 26;
inline constexpr int16_t kPreviewRight = 148;
inline constexpr int16_t kPreviewBottom = 45;
inline constexpr int16_t kGridCells = 20;

// The screen column of the tile's column x and the screen row of its row y, both counted from 1.
constexpr int16_t PreviewX(int x) {
  return static_cast<int16_t>(kPreviewLeft - 1 + x);
}
constexpr int16_t PreviewY(int y) {
  return static_cast<int16_t>(kPreviewTop - 1 + y);
}

// The magnified grid: cell (i, j), both from 1, has its 4 x 4 interior's top-left pixel at
// (5i + 10, 5j + 22); the grid lines lie between the cells, from (14, 26) to (114, 126).
inline constexpr int16_t kCellPitch = 5;
inline constexpr int16_t kGridLeft = 14;
inline constexpr int16_t kGridTop = 26;
inline constexpr int16_t kGridRight = kGridLeft + kCellPitch * kGridCells;
inline constexpr int16_t kGridBottom = kGridTop + kCellPitch * kGridCells;
constexpr int16_t GridCellX(int i) {
  return static_cast<int16_t>(kGridLeft + 1 + kCellPitch * (i - 1));
}
constexpr int16_t GridCellY(int j) {
  return static_cast<int16_t>(kGridTop + 1 + kCellPitch * (j - 1));
}

// The palette: colour c is the 4 x 4 swatch with its top-left pixel at
// (266 + 5 (c mod 8), 26 + 5 (c div 8)). A press picks from the panel's interior, from its left
// and top edges to the last swatch's right and bottom ones.
inline constexpr int16_t kSwatchColumns = 8;
inline constexpr int16_t kSwatchRows = 32;
inline constexpr int16_t kSwatchesLeft = 266;
inline constexpr int16_t kSwatchesTop = 26;
inline constexpr int16_t kPalettePressLeft = kSwatchesLeft - 1;
inline constexpr int16_t kPalettePressTop = kSwatchesTop - 1;
inline constexpr int16_t kPalettePressRight = kSwatchesLeft + kCellPitch * kSwatchColumns - 2;
inline constexpr int16_t kPalettePressBottom = kSwatchesTop + kCellPitch * kSwatchRows - 2;

// The two 20 x 20 wells below the Preview, by their top-left pixels: the OverlayBox shows the
// tile laid over the Preview, the ReferenceBox a tile shown beside it.
inline constexpr int16_t kWellSide = 20;
inline constexpr int16_t kOverlayBoxLeft = 129;
inline constexpr int16_t kOverlayBoxTop = 60;
inline constexpr int16_t kReferenceBoxLeft = 129;
inline constexpr int16_t kReferenceBoxTop = 94;

// The panel that shows the tile 3 x 3, by its outer top-left corner; its copies start inside
// the four-pixel frame and one black pixel.
inline constexpr int16_t kTiledPanelLeft = 159;
inline constexpr int16_t kTiledPanelTop = 21;
inline constexpr int16_t kTiledCopiesInset = 5;

// The tool-button row: two rows of ten cells of 10 x 10 pixels; cell (c, r), both from 1, has
// its top-left pixel at (10c, 159 + 10r).
inline constexpr int16_t kToolCellSide = 10;
inline constexpr int16_t kToolColumns = 10;
inline constexpr int16_t kToolRows = 2;
inline constexpr int16_t kToolRowLeft = 10;
inline constexpr int16_t kToolRowTop = 169;
constexpr int16_t ToolCellX(int column) {
  return static_cast<int16_t>(kToolRowLeft + kToolCellSide * (column - 1));
}
constexpr int16_t ToolCellY(int row) {
  return static_cast<int16_t>(kToolRowTop + kToolCellSide * (row - 1));
}

// The offset field of every tile file the editor writes; readers ignore it.
inline constexpr uint16_t kTileOffsetField = device::kTileOffsetField;

}  // namespace tesselo::editor
