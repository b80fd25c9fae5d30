// LoadFont on any text as fontdata.dat: it takes the first 6048 numeric items as the glyphs,
// or fails with the error of the first item it cannot take; a font of any numbers then draws.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "device/fatal_error.h"
#include "device/screen.h"
#include "fuzz/fuzz_support.h"
#include "toolkit/font.h"

using namespace tesselo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The leading blanks move the text across the reader's 4096-byte buffer.
  const std::vector<uint8_t> text = fuzz::WithLeadingBlanks(data, size, 4200);
  fuzz::FuzzProgram p;
  device::EnterGraphicsMode(p.program.machine);
  p.files->Put("fontdata.dat", text);
  toolkit::Toolkit& tk = p.program.toolkit;
  int error = 0;
  try {
    toolkit::LoadFont(tk);
  } catch (const device::FatalError& e) {
    error = e.number();
  }

  fuzz::NumberItemModel model(text);
  int expected_error = 0;
  for (int code = 1; code <= 126 && expected_error == 0; ++code) {
    for (int r = 1; r <= 8 && expected_error == 0; ++r) {
      for (int c = 1; c <= 6; ++c) {
        const fuzz::NumberItemModel::Item item = model.Next();
        if (item.error != 0) {
          expected_error = item.error;
          break;
        }
        fuzz::Check(tk.Font[code][r][c] == item.value, "a glyph cell differs from its item");
      }
    }
  }
  fuzz::Check(error == expected_error, "LoadFont failed otherwise than its items say");
  if (error != 0) return 0;

  // Whatever numbers the cells hold, every character draws.
  std::string all;
  for (int code = 1; code < 256; ++code) all += static_cast<char>(code);
  toolkit::DrawText(tk, all.substr(0, 53), 31, 0, 20, 1, -1);
  toolkit::DrawText(tk, all.substr(53, 53), 23, 0, 40, 1, 1);
  toolkit::DrawText(tk, all.substr(106), 23, 0, 60, 1, 1);
  toolkit::DrawPlainText(tk, "Tesselo", 15, -1, 100, 3);
  return 0;
}
