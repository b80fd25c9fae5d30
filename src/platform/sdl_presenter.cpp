/*
 * Keeps two full copies of the screen in the surface's pixel values, one without the pointer and
 * one with it, and scales from the second into the window's surface. Present chooses a single
 * region: the whole screen when pixels, palette or window changed, otherwise the box around the
 * pointer's old and new places. Convert refills the first copy, Compose brings the region of the
 * second up to date, and Scale draws it, in that order. A pointer move therefore needs no new
 * conversion, only a copy and a small redraw.
 */
#include "platform/sdl_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/frame_convert.h"
#include "platform/pointer_sprite.h"

namespace tesselo::platform {

namespace {

uint32_t* RowOf(SDL_Surface* surface, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                     static_cast<size_t>(y) * surface->pitch);
}

}  // namespace

// The vectors are sized in elements, not bytes: a uint32_t for each byte of the screen.
SdlPresenter::SdlPresenter(SDL_Window* window, bool square_pixels)
    : window_(window),
      square_pixels_(square_pixels),
      frame_(kScreenBytes),
      composed_(kScreenBytes) {}

SdlPresenter::~SdlPresenter() {
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
}

bool SdlPresenter::Layout(SDL_Surface* surface) {
  surface_w_ = -1;  // laid out again next time unless all of this works
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
  staging_ = nullptr;
  // Scale writes whole uint32_t values, so a surface with another pixel size is drawn by way of a
  // 32-bit one.
  if (surface->format->BytesPerPixel != 4) {
    staging_ =
        SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
    if (staging_ == nullptr) return false;
  }
  const SDL_PixelFormat* format = (staging_ != nullptr ? staging_ : surface)->format;
  black_ = SDL_MapRGB(format, 0, 0, 0);
  outline_ = black_;
  body_ = SDL_MapRGB(format, 255, 255, 255);

  picture_ = FitPicture(surface->w, surface->h, square_pixels_);
  column_of_.resize(picture_.w);
  for (int i = 0; i < picture_.w; ++i) column_of_[i] = ScreenPixelAt(i, picture_.w, kScreenWidth);
  row_of_.resize(picture_.h);
  for (int j = 0; j < picture_.h; ++j) row_of_[j] = ScreenPixelAt(j, picture_.h, kScreenHeight);
  // Recorded last, so an early return leaves the width at -1, which no surface that Present lets
  // through can match.
  surface_w_ = surface->w;
  surface_h_ = surface->h;
  surface_format_ = surface->format->format;
  return true;
}

// The converted copy depends on the target's format as well as on the screen, so it must be redone
// after a new layout even when the screen is unchanged.
void SdlPresenter::Convert(const VideoMemory& screen, SDL_Surface* target) {
  const uint32_t format = target->format->format;
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
    colours_ = PaletteToArgb(screen.palette);
  } else {
    for (int i = 0; i < 256; ++i) {
      colours_[i] = SDL_MapRGB(target->format, DacLevelTo8Bit(screen.palette[i * 3]),
                               DacLevelTo8Bit(screen.palette[i * 3 + 1]),
                               DacLevelTo8Bit(screen.palette[i * 3 + 2]));
    }
  }
  ConvertFrame(screen, colours_, frame_.data());
  have_frame_ = true;
}

// Copying the region from the clean frame wipes the pointer from its old place; the pointer is
// then drawn in full, not clipped to the region. This relies on the region covering both places,
// as Present arranges, and on the rest of the composed copy being current already.
void SdlPresenter::Compose(const Region& region, const PointerPlace& pointer) {
  for (int y = region.y0; y < region.y1; ++y) {
    const size_t at = static_cast<size_t>(y) * kScreenWidth + region.x0;
    std::memcpy(&composed_[at], &frame_[at], (region.x1 - region.x0) * sizeof(uint32_t));
  }
  if (pointer.visible) {
    DrawPointer(composed_.data(), kScreenWidth, kScreenHeight, kScreenWidth, pointer.x, pointer.y,
                outline_, body_);
  }
}

// Hands back through the four references the window rectangle it drew, which is also what has to
// be sent to the display.
void SdlPresenter::Scale(const Region& region, SDL_Surface* target, int& left, int& top, int& width,
                         int& height) const {
  // The picture's columns and rows that show the region's pixels; both maps are monotonic.
  const auto i0 =
      std::lower_bound(column_of_.begin(), column_of_.end(), region.x0) - column_of_.begin();
  // In a shrunken picture with a column map of 0 2 4 6, a region from 2 to 4 gives columns 1 to 2,
  // while one from 3 to 4 gives 2 to 2, an empty range, because pixel 3 is not shown.
  const auto i1 =
      std::lower_bound(column_of_.begin(), column_of_.end(), region.x1) - column_of_.begin();
  const auto j0 = std::lower_bound(row_of_.begin(), row_of_.end(), region.y0) - row_of_.begin();
  const auto j1 = std::lower_bound(row_of_.begin(), row_of_.end(), region.y1) - row_of_.begin();
  const uint32_t* previous = nullptr;
  for (auto j = j0; j < j1; ++j) {
    uint32_t* out = RowOf(target, picture_.y + static_cast<int>(j)) + picture_.x;
    // Picture rows that show the same screen row are identical, so the one just written is copied.
    if (previous != nullptr && row_of_[j] == row_of_[j - 1]) {
      std::memcpy(out + i0, previous + i0, (i1 - i0) * sizeof(uint32_t));
    } else {
      const uint32_t* in = &composed_[static_cast<size_t>(row_of_[j]) * kScreenWidth];
      for (auto i = i0; i < i1; ++i) out[i] = in[column_of_[i]];
    }
    previous = out;
  }
  left = picture_.x + static_cast<int>(i0);
  top = picture_.y + static_cast<int>(j0);
  width = static_cast<int>(i1 - i0);
  height = static_cast<int>(j1 - j0);
}

bool SdlPresenter::Present(const VideoMemory& screen, bool screen_changed,
                           const PointerPlace& pointer, bool whole_window) {
  // The pointer is not kept between calls, since a resize makes SDL's old window surface invalid.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return false;
  if (surface->w <= 0 || surface->h <= 0) return true;  // nothing of the window is visible
  bool whole = whole_window;
  if (surface->w != surface_w_ || surface->h != surface_h_ ||
      surface->format->format != surface_format_) {
    if (!Layout(surface)) return false;
    whole = true;
    screen_changed = true;  // colours follow the surface's format
  }
  SDL_Surface* target = staging_ != nullptr ? staging_ : surface;
  // The first call has no converted frame yet, so it converts even if the caller reports no
  // change.
  if (screen_changed || whole || !have_frame_) Convert(screen, target);

  Region region{0, 0, kScreenWidth, kScreenHeight};
  if (!whole && !screen_changed) {
    // Only the pointer moved, appeared or went: the area it left and the area it covers now.
    const auto bounds = [](const PointerPlace& p) {
      if (!p.visible) return Region{};
      return Region{std::max(p.x, 0), std::max(p.y, 0), std::min(p.x + kPointerWidth, kScreenWidth),
                    std::min(p.y + kPointerHeight, kScreenHeight)};
    };
    const Region was = bounds(last_pointer_);
    const Region now = bounds(pointer);
    // An empty region must stay out of the minimum below: its zeros would stretch the box to the
    // screen's top left corner.
    if (was.empty()) {
      region = now;
    } else if (now.empty()) {
      region = was;
    } else {
      // One box around both places: a move from x = 10 to x = 14 spans 10 to 14 plus the pointer's
      // width. A long jump also redraws everything between.
      region = {std::min(was.x0, now.x0), std::min(was.y0, now.y0), std::max(was.x1, now.x1),
                std::max(was.y1, now.y1)};
    }
  }
  last_pointer_ = pointer;
  // The pointer was out of sight and still is, so there is nothing to draw.
  if (region.empty()) return true;
  Compose(region, pointer);

  // Fills the picture's place as well as the borders, so it must come before Scale, and only when
  // the region is the whole screen; otherwise the rest of the picture would stay black.
  if (whole) SDL_FillRect(target, nullptr, black_);
  const bool locked = SDL_MUSTLOCK(target);
  if (locked && SDL_LockSurface(target) != 0) return false;
  SDL_Rect changed;
  Scale(region, target, changed.x, changed.y, changed.w, changed.h);
  if (locked) SDL_UnlockSurface(target);
  // The black borders have to reach the display too, not just the picture.
  if (whole) changed = {0, 0, surface->w, surface->h};
  // A small region can fall between the pixels that a shrunken picture shows.
  if (changed.w <= 0 || changed.h <= 0) return true;
  if (staging_ != nullptr) {
    // The blit may overwrite its destination rectangle with the clipped one, and the original is
    // still needed for the update.
    SDL_Rect to = changed;
    if (SDL_BlitSurface(staging_, &changed, surface, &to) != 0) return false;
  }
  return SDL_UpdateWindowSurfaceRects(window_, &changed, 1) == 0;
}

}  // namespace tesselo::platform
