// Puts the screen into an SDL window's surface: scaled with nearest sampling into the largest
// rectangle of the picture's shape, black borders around it, the pointer drawn over it. Only
// the part that changed is drawn again and sent to the display. Private to the platform layer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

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

  // `screen_changed`: pixels or palette differ from the last call's screen; `whole_window`: the
  // window lost what it showed (resized, exposed). False when the window has no surface to
  // draw on (SDL_GetError says why).
  bool Present(const VideoMemory& screen, bool screen_changed, const PointerPlace& pointer,
               bool whole_window);

 private:
  // A rectangle of screen pixels, x0 <= x < x1, y0 <= y < y1.
  struct Region {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
  };

  bool Layout(SDL_Surface* surface);
  void Convert(const VideoMemory& screen, SDL_Surface* target);
  void Compose(const Region& region, const PointerPlace& pointer);
  void Scale(const Region& region, SDL_Surface* target, int& left, int& top, int& width,
             int& height) const;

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
  std::vector<uint32_t> frame_;     // the screen in the surface's pixel values
  std::vector<uint32_t> composed_;  // the frame with the pointer over it
  bool have_frame_ = false;
  PointerPlace last_pointer_;
};

}  // namespace tesselo::platform
