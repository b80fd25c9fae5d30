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

// The offset field of every tile file the editor writes; readers ignore it.
inline constexpr uint16_t kTileOffsetField = device::kTileOffsetField;

}  // namespace tesselo::editor
