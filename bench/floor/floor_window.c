/* The floor for the window figures of make perf: a bare SDL2 window of Tesselo's size (960 x 720
   on a large display), drawn by the CPU into the window's surface as Tesselo draws, showing one
   picture and then waiting for events until it is closed. It reports its first frame as
   Tesselo does with TESSELO_TRACE_FIRST_FRAME=1. */
#include <SDL.h>
#include <stdio.h>
#include <time.h>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "floor_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("Tesselo floor", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, 960, 720, SDL_WINDOW_HIDDEN);
  SDL_Surface* surface = window != NULL ? SDL_GetWindowSurface(window) : NULL;
  if (surface == NULL) {
    fprintf(stderr, "floor_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_ShowWindow(window);
  SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0, 0, 170));
  SDL_UpdateWindowSurface(window);
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  fprintf(stderr, "floor_window: first frame at %lld.%06ld\n", (long long)now.tv_sec,
          now.tv_nsec / 1000);
  SDL_Event event;
  while (SDL_WaitEvent(&event)) {
    if (event.type == SDL_QUIT) break;
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
