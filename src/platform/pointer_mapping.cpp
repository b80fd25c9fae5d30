#include "platform/pointer_mapping.h"

#include <algorithm>
#include <cmath>

namespace tesselo::platform {

PictureRect FitPicture(int area_w, int area_h, bool square_pixels) {
  const int shape_h = PictureAspectHeight(square_pixels);
  PictureRect r;
  if (area_w <= 0 || area_h <= 0) return r;
  // Integer cross-multiplication keeps the shape exact where the area allows it.
  if (static_cast<long long>(area_w) * shape_h <= static_cast<long long>(area_h) * kScreenWidth) {
    r.w = area_w;
    r.h = static_cast<int>((static_cast<long long>(area_w) * shape_h + kScreenWidth / 2) /
                           kScreenWidth);
  } else {
    r.h = area_h;
    r.w = static_cast<int>((static_cast<long long>(area_h) * kScreenWidth + shape_h / 2) / shape_h);
  }
  r.w = std::clamp(r.w, 1, area_w);
  r.h = std::clamp(r.h, 1, area_h);
  r.x = (area_w - r.w) / 2;
  r.y = (area_h - r.h) / 2;
  return r;
}

int InitialScale(int display_w, int display_h, bool square_pixels) {
  const int shape_h = PictureAspectHeight(square_pixels);
  int scale = 3;
  while (scale > 1 && (kScreenWidth * scale > display_w || shape_h * scale > display_h)) --scale;
  return scale;
}

namespace {

// One axis: `pos` window pixels from the picture's start, `size` pixels wide, `pixels` screen
// pixels and `units` driver units per pixel across it. The screen pixel is the one a nearest
// scaler shows there (sampled at the window pixel's centre). The unit within it is sampled at
// the centre too, unless a window pixel is wider than a unit: then at the middle of its first
// unit's width, so that at scale 1 each pixel gives its left (even) unit and 0 is reachable.
int MapAxis(int pos, int size, int pixels, int units) {
  const int limit = pixels * units;
  if (pos >= size - 1) return limit;
  if (pos < 0) return 0;
  const int pixel = ScreenPixelAt(pos, size, pixels);
  const double unit_width = static_cast<double>(size) / limit;  // in window pixels
  const double sample = pos + 0.5 * std::min(1.0, unit_width);
  const double within = std::clamp(sample * pixels / size - pixel, 0.0, 1.0);
  const int unit = std::min(units - 1, static_cast<int>(std::floor(within * units)));
  return std::clamp(pixel * units + unit, 0, limit);
}

}  // namespace

DriverPosition WindowToDriver(int wx, int wy, const PictureRect& picture) {
  if (picture.w <= 0 || picture.h <= 0) return {};
  return {MapAxis(wx - picture.x, picture.w, kScreenWidth, 2),
          MapAxis(wy - picture.y, picture.h, kScreenHeight, 1)};
}

}  // namespace tesselo::platform
