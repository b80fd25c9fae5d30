/* The floor for the page's figure in make perf: a wasm of a few hundred bytes that fills a
   320 x 200 picture, which bare_page.html puts on a canvas as one ImageData. */
#include <stdint.h>

static uint32_t picture[320 * 200];

__attribute__((export_name("draw"))) uint32_t* draw(void) {
  for (int i = 0; i < 320 * 200; ++i) picture[i] = 0xFFAA0000u; /* opaque blue, as RGBA bytes */
  return picture;
}
