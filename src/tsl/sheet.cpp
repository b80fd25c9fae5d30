/*
 * Draws a contact sheet: tiles in a grid, each in a thin frame with its label beneath, as an RGB
 * image of three bytes a pixel. The layout is worked out first from the largest tile and the
 * longest label, so all cells are the same size and the image can be allocated once. Drawing then
 * goes through a small canvas that clips to the image, painting ground, frame, tile pixels and
 * label in that order, each over the last. Labels are drawn as given; shortening a file name to a
 * label is a separate step.
 */
#include "tsl/sheet.h"

#include <algorithm>
#include <cctype>

#include "device/bios_font.h"
#include "platform/path_text.h"

namespace tesselo::tsl {
namespace {

class Canvas {
 public:
  // Keeps a reference, so the image must outlive the canvas, and its bytes must be sized before
  // anything is drawn.
  explicit Canvas(RgbImage& image) : image_(image) {}

  void Fill(int x, int y, int w, int h, Rgb colour) {
    // The rectangle is cut to the image on all four sides; one wholly outside draws nothing.
    for (int row = std::max(y, 0); row < std::min(y + h, image_.height); ++row) {
      for (int col = std::max(x, 0); col < std::min(x + w, image_.width); ++col)
        Set(col, row, colour);
    }
  }

  // Checks no bounds: the caller must keep x and y inside the image, as Fill does by clipping.
  void Set(int x, int y, Rgb colour) {
    uint8_t* p = image_.rgb.data() + (static_cast<size_t>(y) * image_.width + x) * 3;
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
  }

  void Text(int x, int y, const std::string& text, Rgb colour) {
    for (size_t i = 0; i < text.size(); ++i) {
      const auto glyph = device::BiosGlyph(static_cast<unsigned char>(text[i]));
      const int left = x + static_cast<int>(i) * kGlyphSide;
      for (int row = 0; row < kGlyphSide; ++row) {
        for (int col = 0; col < kGlyphSide; ++col) {
          // The top bit of a glyph's row byte is its leftmost pixel: column 0 tests 0x80, column 3
          // tests 0x10. Clear bits leave the ground as it is, and going through Fill clips text at
          // the edges.
          if (glyph[static_cast<size_t>(row)] & (0x80 >> col))
            Fill(left + col, y + row, 1, 1, colour);
        }
      }
    }
  }

 private:
  RgbImage& image_;
};

bool EndsWithTsl(const std::string& name) {
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  // The cast matters: tolower is undefined for the negative values a plain char can hold.
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".tsl";
}

}  // namespace

// Cells run left to right, then down: with 4 columns, cell 5 is in column 1 of row 1. `columns`
// must not be zero, which LayOutSheet sees to.
int SheetLayout::CellX(size_t i) const {
  return kSheetMargin +
         static_cast<int>(i % static_cast<size_t>(columns)) * (cell_width + kSheetGap);
}

int SheetLayout::CellY(size_t i) const {
  return kSheetMargin +
         static_cast<int>(i / static_cast<size_t>(columns)) * (cell_height + kSheetGap);
}

Rgb RgbImage::At(int x, int y) const {
  const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
  return Rgb{p[0], p[1], p[2]};
}

std::string SheetLabel(const std::string& file_name) {
  std::string label(platform::LeafOf(file_name));
  // Dropped before measuring, so the extension does not count towards the length limit.
  if (EndsWithTsl(label)) label.resize(label.size() - 4);
  for (char& c : label) {
    if (c < 0x20 || c > 0x7E) c = '?';
  }
  if (label.size() > static_cast<size_t>(kMaxLabelChars)) {
    // Leaves room for the '~' that marks the cut, so the label ends up exactly kMaxLabelChars
    // long.
    label.resize(kMaxLabelChars - 1);
    label += '~';
  }
  return label;
}

SheetLayout LayOutSheet(const std::vector<SheetTile>& tiles, int columns, int scale) {
  SheetLayout layout;
  const int count = static_cast<int>(tiles.size());
  // No more columns than tiles, so a short sheet has no empty space at the right, and at least
  // one, so the division below is sound. Rows round up: 7 tiles in 3 columns give (7 + 2) / 3 = 3.
  layout.columns = std::max(1, std::min(columns, count));
  layout.rows = (count + layout.columns - 1) / layout.columns;
  int widest = 0, tallest = 0, longest = 0;
  for (const SheetTile& t : tiles) {
    widest = std::max(widest, t.tile.width);
    tallest = std::max(tallest, t.tile.height);
    longest = std::max(longest, static_cast<int>(t.label.size()));
  }
  // The 2 is the frame, one pixel on each side: a tile 16 high at scale 2 needs 34.
  layout.tile_area_height = tallest * scale + 2;
  layout.cell_width = std::max(widest * scale + 2, longest * kGlyphSide);
  layout.cell_height = layout.tile_area_height + kLabelGap + kGlyphSide;
  layout.width =
      2 * kSheetMargin + layout.columns * layout.cell_width + (layout.columns - 1) * kSheetGap;
  layout.height =
      2 * kSheetMargin + layout.rows * layout.cell_height + (layout.rows - 1) * kSheetGap;
  return layout;
}

RgbImage DrawSheet(const std::vector<SheetTile>& tiles, const Palette& palette, int columns,
                   int scale) {
  const SheetLayout layout = LayOutSheet(tiles, columns, scale);
  RgbImage image;
  image.width = layout.width;
  image.height = layout.height;
  // Widened before multiplying, so the byte count is not worked out in int.
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  Canvas canvas(image);
  canvas.Fill(0, 0, image.width, image.height, kSheetGround);
  for (size_t i = 0; i < tiles.size(); ++i) {
    const Tile& tile = tiles[i].tile;
    const int frame_w = tile.width * scale + 2;
    const int frame_h = tile.height * scale + 2;
    const int frame_x = layout.CellX(i) + (layout.cell_width - frame_w) / 2;
    // Frames are centred across the cell but stand on a common base line: in an area 34 high, a
    // frame of 18 starts 16 down.
    const int frame_y = layout.CellY(i) + layout.tile_area_height - frame_h;
    // Filled whole; the tile's pixels, set in by one, then cover all but a one-pixel border.
    canvas.Fill(frame_x, frame_y, frame_w, frame_h, kSheetFrame);
    for (int y = 0; y < tile.height; ++y) {
      for (int x = 0; x < tile.width; ++x) {
        canvas.Fill(frame_x + 1 + x * scale, frame_y + 1 + y * scale, scale, scale,
                    palette[tile.At(x, y)]);
      }
    }
    const std::string& label = tiles[i].label;
    const int label_w = static_cast<int>(label.size()) * kGlyphSide;
    // Not negative within the cell, since cell_width is at least as wide as the longest label.
    canvas.Text(layout.CellX(i) + (layout.cell_width - label_w) / 2,
                layout.CellY(i) + layout.tile_area_height + kLabelGap, label, kSheetText);
  }
  return image;
}

}  // namespace tesselo::tsl
