// Puts the screen into an SDL window's surface: scaled with nearest sampling into the largest
// rectangle of the picture's shape, black borders around it, the pointer drawn over it. Only
// the parts that changed are drawn again and sent to the display. Private to the platform
// layer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/frame_convert.h"
#include "platform/host.h"
#include "platform/pointer_mapping.h"

struct SDL_Window;
struct SDL_Surface;

namespace tesselo::platform {

// The pointer as drawn: its tip at screen pixel (x, y).
struct PointerPlace {
  bool visible = false;
  int x = 0;
  int y = 0;
  bool operator==(const PointerPlace&) const = default;
};

class SdlPresenter {
 public:
  SdlPresenter(SDL_Window* window, bool square_pixels);
  ~SdlPresenter();
  SdlPresenter(const SdlPresenter&) = delete;
  SdlPresenter& operator=(const SdlPresenter&) = delete;

  // `changed`: the screen pixels that differ from the last call's screen; `colours_changed`:
  // the palette differs; `whole_window`: the window lost what it showed (resized, exposed).
  // False when the window has no surface to draw on (SDL_GetError says why).
  bool Present(const VideoMemory& screen, const ScreenArea& changed, bool colours_changed,
               const PointerPlace& pointer, bool whole_window);

 private:
  bool Layout(SDL_Surface* surface);
  void TakeColours(const VideoMemory& screen, SDL_Surface* target);
  // Screen row `y` within the area's columns in the surface's pixel values, the pointer over
  // it, into `row_`.
  void ComposeRow(const VideoMemory& screen, int y, const ScreenArea& area,
                  const PointerPlace& pointer);
  // Blacks out the window around the picture.
  void FillBorders(SDL_Surface* target) const;
  // Draws the area scaled into the target; returns the window rectangle it covers.
  PictureRect Scale(const VideoMemory& screen, const ScreenArea& area, const PointerPlace& pointer,
                    SDL_Surface* target);

  SDL_Window* window_;
  bool square_pixels_;
  SDL_Surface* staging_ = nullptr;  // 32-bit drawing surface when the window's is not 32-bit
  int surface_w_ = -1;
  int surface_h_ = -1;
  uint32_t surface_format_ = 0;

  PictureRect picture_;
  std::vector<int> column_of_;  // the screen column shown at each column of the picture
  std::vector<int> row_of_;     // the screen row shown at each row of the picture

  std::array<uint32_t, 256> colours_{};  // palette entries as the surface's pixel values
  uint32_t black_ = 0;
  uint32_t outline_ = 0;
  uint32_t body_ = 0;
  // One screen row as drawn, taken straight from the screen for each row scaled: no copy of
  // the whole frame is kept, which would cost more memory than the rest of the window host.
  std::array<uint32_t, kScreenWidth> row_{};
  bool have_frame_ = false;
  PointerPlace last_pointer_;
};

}  // namespace tesselo::platform
