/*
 * Turns what changed into at most three rectangles of screen pixels that do not overlap, and
 * scales each straight from the palette indices into the window's surface. Present drives it all:
 * Layout rebuilds the column and row maps when the surface's size or format differs, TakeColours
 * refreshes the pixel values, and Scale draws a rectangle through ComposeRow. The steps share the
 * maps, the colours and the one-row buffer, so layout has to come before colours and both before
 * scaling. When the window's pixels are not four bytes wide, drawing goes to a staging surface and
 * is blitted across at the end.
 */
#include "platform/sdl/sdl_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/pointer_sprite.h"

namespace tesselo::platform {

namespace {

// The pitch counts bytes and may exceed four times the width, so the step is taken on a byte
// pointer before the cast.
uint32_t* RowOf(SDL_Surface* surface, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                     static_cast<size_t>(y) * surface->pitch);
}

// Clips the sprite's box to the screen: with its tip 3 pixels from the right edge the area is at
// most 3 wide. A hidden pointer, or one wholly outside, gives the default area, which Present
// skips.
ScreenArea PointerArea(const PointerPlace& p) {
  if (!p.visible) return {};
  const ScreenArea area{std::max(p.x, 0), std::max(p.y, 0),
                        std::min(p.x + kPointerWidth, kScreenWidth),
                        std::min(p.y + kPointerHeight, kScreenHeight)};
  return area.empty() ? ScreenArea{} : area;
}

// The right and bottom bounds are exclusive, so areas that only touch do not count: one ending at
// x1 = 10 and one starting at x0 = 10 stay apart.
bool Overlap(const ScreenArea& a, const ScreenArea& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

}  // namespace

SdlPresenter::SdlPresenter(SDL_Window* window, bool square_pixels)
    : window_(window), square_pixels_(square_pixels) {}

SdlPresenter::~SdlPresenter() {
  // Only the staging surface is owned here; the window's own surface belongs to SDL and must not
  // be freed.
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
}

bool SdlPresenter::Layout(SDL_Surface* surface) {
  surface_w_ = -1;  // laid out again next time unless all of this works
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
  staging_ = nullptr;
  if (surface->format->BytesPerPixel != 4) {
    staging_ =
        SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
    if (staging_ == nullptr) return false;
  }
  // Pixel values have to match the surface that is drawn into, which is the staging one when it
  // exists.
  const SDL_PixelFormat* format = (staging_ != nullptr ? staging_ : surface)->format;
  black_ = SDL_MapRGB(format, 0, 0, 0);
  outline_ = black_;
  body_ = SDL_MapRGB(format, 255, 255, 255);

  picture_ = FitPicture(surface->w, surface->h, square_pixels_);
  // Worked out once for each layout, so that Scale needs only a lookup for each pixel.
  column_of_.resize(picture_.w);
  for (int i = 0; i < picture_.w; ++i) column_of_[i] = ScreenPixelAt(i, picture_.w, kScreenWidth);
  row_of_.resize(picture_.h);
  for (int j = 0; j < picture_.h; ++j) row_of_[j] = ScreenPixelAt(j, picture_.h, kScreenHeight);
  surface_w_ = surface->w;
  surface_h_ = surface->h;
  // The window surface's format, not the staging one's, because Present compares it with the
  // window surface on the next call.
  surface_format_ = surface->format->format;
  return true;
}

void SdlPresenter::TakeColours(const VideoMemory& screen, SDL_Surface* target) {
  const uint32_t format = target->format->format;
  // Both formats keep red, green and blue in the same bits of the 32-bit value, so one table
  // serves either.
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
    colours_ = PaletteToArgb(screen.palette);
    return;
  }
  // The palette holds three levels for each entry, so entry 2 is read from positions 6, 7 and 8.
  for (int i = 0; i < 256; ++i) {
    colours_[i] = SDL_MapRGB(target->format, DacLevelTo8Bit(screen.palette[i * 3]),
                             DacLevelTo8Bit(screen.palette[i * 3 + 1]),
                             DacLevelTo8Bit(screen.palette[i * 3 + 2]));
  }
}

// Only the area's columns of the row buffer are refreshed; the others keep leftovers of earlier
// rows, so the caller must read within the area. The pointer is drawn into a picture one row high
// by shifting it up: with its tip at y = 50, row 53 passes -3, which puts the sprite's fourth row
// on the buffer.
void SdlPresenter::ComposeRow(const VideoMemory& screen, int y, const ScreenArea& area,
                              const PointerPlace& pointer) {
  const uint8_t* in = screen.pixels.data() + static_cast<size_t>(y) * kScreenWidth;
  for (int x = area.x0; x < area.x1; ++x) row_[x] = colours_[in[x]];
  if (pointer.visible && y >= pointer.y && y < pointer.y + kPointerHeight) {
    DrawPointer(row_.data(), kScreenWidth, 1, kScreenWidth, pointer.x, pointer.y - y, outline_,
                body_);
  }
}

PictureRect SdlPresenter::Scale(const VideoMemory& screen, const ScreenArea& area,
                                const PointerPlace& pointer, SDL_Surface* target) {
  // The picture's columns and rows that show the area's pixels; both maps are monotonic.
  const auto i0 =
      std::lower_bound(column_of_.begin(), column_of_.end(), area.x0) - column_of_.begin();
  // With a column map of 0 0 1 1 2 2, an area from 1 to 2 gives i0 = 2 and i1 = 4: both picture
  // columns that show pixel 1.
  const auto i1 =
      std::lower_bound(column_of_.begin(), column_of_.end(), area.x1) - column_of_.begin();
  const auto j0 = std::lower_bound(row_of_.begin(), row_of_.end(), area.y0) - row_of_.begin();
  const auto j1 = std::lower_bound(row_of_.begin(), row_of_.end(), area.y1) - row_of_.begin();
  const uint32_t* previous = nullptr;
  for (auto j = j0; j < j1; ++j) {
    uint32_t* out = RowOf(target, picture_.y + static_cast<int>(j)) + picture_.x;
    // An enlarged picture repeats screen rows, and a repeat is copied instead of composed again.
    // The null check keeps the first row from looking at a row before the area.
    if (previous != nullptr && row_of_[j] == row_of_[j - 1]) {
      std::memcpy(out + i0, previous + i0, (i1 - i0) * sizeof(uint32_t));
    } else {
      ComposeRow(screen, row_of_[j], area, pointer);
      for (auto i = i0; i < i1; ++i) out[i] = row_[column_of_[i]];
    }
    previous = out;
  }
  // A picture smaller than the screen skips pixels, so a narrow area can come out with width or
  // height 0; Present drops those.
  return {picture_.x + static_cast<int>(i0), picture_.y + static_cast<int>(j0),
          static_cast<int>(i1 - i0), static_cast<int>(j1 - j0)};
}

// The top and bottom bands take the full width and the side bands only the picture's height, so
// the four neither overlap nor touch the picture.
void SdlPresenter::FillBorders(SDL_Surface* target) const {
  const int right = picture_.x + picture_.w;
  const int bottom = picture_.y + picture_.h;
  const SDL_Rect borders[] = {
      {0, 0, target->w, picture_.y},
      {0, bottom, target->w, target->h - bottom},
      {0, picture_.y, picture_.x, picture_.h},
      {right, picture_.y, target->w - right, picture_.h},
  };
  for (const SDL_Rect& r : borders) {
    if (r.w > 0 && r.h > 0) SDL_FillRect(target, &r, black_);
  }
}

bool SdlPresenter::Present(const VideoMemory& screen, const ScreenArea& changed,
                           bool colours_changed, const PointerPlace& pointer, bool whole_window) {
  // Asked for on every call, because SDL invalidates the window surface when the window is
  // resized.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return false;
  if (surface->w <= 0 || surface->h <= 0) return true;  // nothing of the window is visible
  bool whole = whole_window || !have_frame_;
  if (surface->w != surface_w_ || surface->h != surface_h_ ||
      surface->format->format != surface_format_) {
    if (!Layout(surface)) return false;
    whole = true;
  }
  SDL_Surface* target = staging_ != nullptr ? staging_ : surface;

  // The parts to draw again: what changed on the screen, where the pointer was and where it is
  // now, kept apart so that a cell painted far from the pointer sends two small rectangles, not
  // one large one.
  std::array<ScreenArea, 3> areas{};
  size_t count = 0;
  // A palette change can alter any pixel, so the whole screen is drawn again, but the borders stay
  // as they are unless the whole window is due.
  if (whole || colours_changed) {
    TakeColours(screen, target);
    have_frame_ = true;
    areas[count++] = kWholeScreen;
  } else {
    for (const ScreenArea& area : {changed, PointerArea(last_pointer_), PointerArea(pointer)}) {
      if (area.empty()) continue;
      ScreenArea merged = area;
      // Folding one area into another can make it meet a third one.
      for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < count; ++i) {
          if (!Overlap(merged, areas[i])) continue;
          merged = Union(merged, areas[i]);
          // The last area fills the gap, and the search starts over because the merged area has
          // grown. If two areas lie apart and a third meets both, the count goes from 2 to 0 and
          // then to 1.
          areas[i] = areas[--count];
          again = true;
          break;
        }
      }
      areas[count++] = merged;
    }
  }
  last_pointer_ = pointer;
  // Nothing changed and the pointer shows neither before nor now. A visible pointer that stayed
  // put still gets this far with an area and is drawn again.
  if (count == 0) return true;

  if (whole) FillBorders(target);
  const bool locked = SDL_MUSTLOCK(target);
  if (locked && SDL_LockSurface(target) != 0) return false;
  std::array<SDL_Rect, 3> rects{};
  int rect_count = 0;
  for (size_t i = 0; i < count; ++i) {
    const PictureRect r = Scale(screen, areas[i], pointer, target);
    if (r.w > 0 && r.h > 0) rects[rect_count++] = {r.x, r.y, r.w, r.h};
  }
  // SDL refuses to blit from a locked surface, so this has to come before the staging copy.
  if (locked) SDL_UnlockSurface(target);
  // The borders were filled too, so one rectangle for the entire window replaces the picture's.
  if (whole) {
    rects[0] = {0, 0, surface->w, surface->h};
    rect_count = 1;
  }
  if (rect_count == 0) return true;
  if (staging_ != nullptr) {
    for (int i = 0; i < rect_count; ++i) {
      // SDL writes the clipped rectangle back into the destination argument; the copy keeps the
      // list intact for the update below.
      SDL_Rect to = rects[i];
      if (SDL_BlitSurface(staging_, &rects[i], surface, &to) != 0) return false;
    }
  }
  return SDL_UpdateWindowSurfaceRects(window_, rects.data(), rect_count) == 0;
}

}  // namespace tesselo::platform
