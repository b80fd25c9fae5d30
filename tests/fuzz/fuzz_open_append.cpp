// OpenAppend, WriteText and CloseFile on any existing file (or none): the file becomes its
// bytes before the run of Ctrl-Z bytes that ends it (all of them when it ends otherwise), the
// text written, and the old bytes beyond that text; a write that fails leaves the file as it was.
//
// Input: byte 0 flags (1 no file yet, 2 line end, 4 a number item, 8 a second line, 16 the
// disk is full, 32 writing is refused), byte 1 the length of the text, then the text, then the
// existing file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "device/fatal_error.h"
#include "device/seqfile.h"
#include "fuzz/fuzz_support.h"

using namespace tesselo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t flags = data[0];
  const size_t text_length = std::min<size_t>(data[1], size - 2);
  const std::string text(reinterpret_cast<const char*>(data + 2), text_length);
  const std::vector<uint8_t> old(data + 2 + text_length, data + size);
  const bool existed = (flags & 1) == 0;
  const int16_t number = static_cast<int16_t>(text_length * 257 - 30000);

  fuzz::FuzzProgram p;
  if (existed) p.files->Put("game.bas", old);
  p.files->disk_full = (flags & 16) != 0;
  p.files->refuse_writes = (flags & 32) != 0;
  device::Machine& m = p.program.machine;
  int error = 0;
  try {
    device::OpenAppend(m, "game.bas", 1);
    if ((flags & 4) != 0) {
      device::WriteText(m, 1, {std::string_view(text), number}, (flags & 2) != 0);
    } else {
      device::WriteText(m, 1, {std::string_view(text)}, (flags & 2) != 0);
    }
    if ((flags & 8) != 0) device::WriteText(m, 1, {std::string_view("SUB SetupPalette")}, true);
    device::CloseFile(m, 1);
  } catch (const device::FatalError& e) {
    error = e.number();
  }

  const std::vector<uint8_t>* now = p.files->Find("game.bas");
  if ((flags & 32) != 0 || (flags & 16) != 0) {
    fuzz::Check(error == ((flags & 32) != 0 ? device::kPermissionDenied : device::kDiskFull),
                "a failed write raised the wrong error");
    fuzz::Check(existed ? now != nullptr && *now == old : now == nullptr,
                "a failed write changed the file");
    return 0;
  }
  fuzz::Check(error == 0, "appending failed");

  std::string written = text;
  if ((flags & 4) != 0) {
    written += number < 0 ? "-" : " ";
    written += std::to_string(number < 0 ? -number : number) + " ";
  }
  if ((flags & 2) != 0) written += "\r\n";
  if ((flags & 8) != 0) written += "SUB SetupPalette\r\n";

  const std::vector<uint8_t> base = existed ? old : std::vector<uint8_t>{};
  size_t start = base.size();
  while (start > 0 && base[start - 1] == 0x1A) --start;
  std::vector<uint8_t> expected(base.begin(), base.begin() + static_cast<long>(start));
  expected.insert(expected.end(), written.begin(), written.end());
  if (start + written.size() < base.size()) {
    expected.insert(expected.end(), base.begin() + static_cast<long>(start + written.size()),
                    base.end());
  }
  fuzz::Check(now != nullptr && *now == expected, "the file is not what the Ctrl-Z rule makes");
  return 0;
}
