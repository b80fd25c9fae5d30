// Where the 320 x 200 picture sits in a window of any size, and which driver position a point
// of the window stands for. Pure arithmetic, shared by the window host and its tests.
#pragma once

#include "platform/host.h"

namespace tesselo::platform {

// The picture's shape on the display: 320 x 240 (the mode was made for 4:3 displays, so its
// pixels are 1.2 times taller than wide), or 320 x 200 with square pixels.
inline int PictureAspectHeight(bool square_pixels) {
  return square_pixels ? 200 : 240;
}

// A rectangle in window (or output) pixels.
struct PictureRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// The largest rectangle of the picture's shape that fits in an area of `area_w` x `area_h`,
// centred, the rest left as black borders.
PictureRect FitPicture(int area_w, int area_h, bool square_pixels);

// The whole scale (1 to 3) of the picture's shape that fits a display of the given size.
int InitialScale(int display_w, int display_h, bool square_pixels);

// The screen pixel (0..pixels-1) that nearest scaling shows at window pixel `pos` of a picture
// `size` window pixels long: the one under the window pixel's centre.
inline int ScreenPixelAt(int pos, int size, int pixels) {
  if (pos <= 0) return 0;
  if (pos >= size) return pixels - 1;
  return static_cast<int>((2LL * pos + 1) * pixels / (2LL * size));
}

struct DriverPosition {
  int x = 0;  // 0..640, two units per screen column
  int y = 0;  // 0..200
};

// The driver position of the window pixel (wx, wy). Inside the picture x / 2 is the screen
// column shown at that window pixel (sampled at its centre, as nearest scaling does) and y its
// row; the last window column and row of the picture, and everything beyond them, give 640 and
// 200, so the pointer can reach one column and one row past the screen as the program expects.
DriverPosition WindowToDriver(int wx, int wy, const PictureRect& picture);

}  // namespace tesselo::platform
