// The editor screen: panels, grid, palette, tool buttons, colour boxes and the undo snapshot.
#include <string>

#include "device/blocks.h"
#include "device/screen.h"
#include "editor/editor.h"
#include "editor/layout.h"
#include "editor/tile_file.h"
#include "editor/tools.h"
#include "toolkit/boxes.h"
#include "toolkit/mouse.h"

namespace tesselo::editor {
namespace {

constexpr int16_t kGridLineColour = 21;
constexpr int16_t kOutlineColour = 26;

void DrawPanels(toolkit::Toolkit& tk) {
  toolkit::DrawPanel(tk, 261, 21, 48, 168);  // palette
  toolkit::DrawPanel(tk, 211, 169, 50, 20);  // colour boxes
  toolkit::DrawPanel(tk, 124, 21, 29, 29);   // Preview
  toolkit::DrawPanel(tk, 124, 55, 29, 29);   // overlay box
  toolkit::DrawPanel(tk, 124, 89, 29, 29);   // reference box
  toolkit::DrawPanel(tk, 9, 21, 110, 110);   // grid
}

void DrawPalette(device::Machine& m) {
  for (int16_t row = 1; row <= kSwatchRows; ++row) {
    for (int16_t column = 1; column <= kSwatchColumns; ++column) {
      device::FillBoxStep(m, static_cast<int16_t>(kSwatchesLeft + kCellPitch * (column - 1)),
                          static_cast<int16_t>(kSwatchesTop + kCellPitch * (row - 1)),
                          kCellPitch - 2, kCellPitch - 2,
                          static_cast<int16_t>(kSwatchColumns * (row - 1) + (column - 1)));
    }
  }
}

void DrawToolButtons(Editor& ed) {
  device::Machine& m = ed.tk.machine;
  // Each picture covers two columns of cells in both rows.
  for (int p = 0; p < 5; ++p) {
    device::PutBlock(m, ToolCellX(2 * p + 1), kToolRowTop, ed.ButtonPictures[p]);
  }
  // The paint cell is the chosen tool whenever the editor opens.
  DrawToolCellFrame(ed, ToolCellX(1), ToolCellY(1), true);
}

}  // namespace

void OpenTileEditor(Editor& ed) {
  toolkit::Toolkit& tk = ed.tk;
  DrawEditorBackground(ed);
  ed.ToolMode = GridMode::kPaint;
  // The frame is drawn on the paint cell below; the tool row must know that, or a press on the
  // cell that was chosen before would not move the frame to it.
  ed.ToolCell = kPaintCell;
  toolkit::HideMouse(tk);
  DrawPanels(tk);
  DrawGrid(ed);
  DrawPalette(tk.machine);
  DrawToolButtons(ed);
  toolkit::ShowMouse(tk);
  ed.EditorActive = true;

  toolkit::HideMouse(tk);
  if (!ed.TileName.empty()) {
    LoadTile(ed, ed.TileName);
  } else {
    std::string start_tile = "soon";
    LoadTile(ed, start_tile);
  }
  toolkit::ShowMouse(tk);
  KeepTile(ed);
  TakeUndoSnapshot(ed);

  // The panel above cleared the colour boxes; show the colours the buttons still hold.
  toolkit::HideMouse(tk);
  ShowColours(ed);
  toolkit::ShowMouse(tk);
}

void DrawEditorBackground(Editor& ed) {
  toolkit::HideMouse(ed.tk);
  for (int16_t row = 1; row <= 9; ++row) {
    for (int16_t column = 0; column <= 15; ++column) {
      device::PutBlock(ed.tk.machine, static_cast<int16_t>(20 * column),
                       static_cast<int16_t>(20 * row), ed.BackgroundPicture);
    }
  }
  toolkit::ShowMouse(ed.tk);
}

void DrawGrid(Editor& ed) {
  device::Machine& m = ed.tk.machine;
  for (int16_t i = 1; i <= kGridCells; ++i) {
    for (int16_t j = 1; j <= kGridCells; ++j) {
      const int16_t x = static_cast<int16_t>(GridCellX(i) - 1);
      const int16_t y = static_cast<int16_t>(GridCellY(j) - 1);
      device::DrawLine(m, x, y, static_cast<int16_t>(x + kCellPitch - 1), y, kGridLineColour);
      device::DrawLine(m, x, y, x, static_cast<int16_t>(y + kCellPitch - 1), kGridLineColour);
    }
  }
  device::DrawLine(m, kGridRight, kGridTop, kGridRight, kGridBottom, kGridLineColour);
  device::DrawLine(m, kGridLeft, kGridBottom, kGridRight, kGridBottom, kGridLineColour);
  // The outline lies on grid lines, so the lines above wipe an outline of another size.
  device::DrawBox(m, kGridLeft, kGridTop,
                  static_cast<int16_t>(kGridLeft + kCellPitch * ed.TileWidth),
                  static_cast<int16_t>(kGridTop + kCellPitch * ed.TileHeight), kOutlineColour);
}

void RedrawGrid(Editor& ed) {
  device::Machine& m = ed.tk.machine;
  toolkit::HideMouse(ed.tk);
  for (int16_t i = 1; i <= kGridCells; ++i) {
    for (int16_t j = 1; j <= kGridCells; ++j) {
      const int16_t colour = device::GetPixel(m, PreviewX(i), PreviewY(j));
      device::FillBoxStep(m, GridCellX(i), GridCellY(j), kCellPitch - 2, kCellPitch - 2, colour);
    }
  }
  toolkit::ShowMouse(ed.tk);
}

void ShowColours(Editor& ed) {
  device::FillBoxStep(ed.tk.machine, 216, 174, 19, 10, ed.LeftColour);
  device::FillBoxStep(ed.tk.machine, 237, 174, 19, 10, ed.RightColour);
}

void TakeUndoSnapshot(Editor& ed) {
  device::GetBlock(ed.tk.machine, kPreviewLeft, kPreviewTop, kPreviewRight, kPreviewBottom,
                   ed.UndoBlock);
}

void UndoTile(Editor& ed) {
  if (!ed.EditorActive) return;
  toolkit::HideMouse(ed.tk);
  device::PutBlock(ed.tk.machine, kPreviewLeft, kPreviewTop, ed.UndoBlock);
  RedrawGrid(ed);
  toolkit::ShowMouse(ed.tk);
}

}  // namespace tesselo::editor
