// LoadImageFile on any file, into each buffer size the program loads into: the tile buffers
// (404 bytes) and the palette buffer (1024).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "device/blocks.h"
#include "device/fatal_error.h"
#include "fuzz/fuzz_support.h"

using namespace tesselo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr uint8_t kUntouched = 0xA5;
  for (const size_t capacity : {size_t{404}, size_t{1024}}) {
    fuzz::FuzzProgram p;
    p.files->Put("image.tsl", {data, size});
    std::vector<uint8_t> dest(capacity, kUntouched);
    int error = 0;
    try {
      device::LoadImageFile(p.program.machine, "image.tsl", dest);
    } catch (const device::FatalError& e) {
      error = e.number();
    }

    // The file's 7-byte header gives the data length N; the data must all be there and fit.
    const size_t length = size >= 7 ? (data[5] | (data[6] << 8)) : 0;
    const bool loads = size >= 7 && length <= capacity && size - 7 >= length;
    fuzz::Check(error == (loads ? 0 : device::kBadFileMode), "the wrong error number");
    for (size_t i = 0; i < capacity; ++i) {
      const uint8_t expected = loads && i < length ? data[7 + i] : kUntouched;
      fuzz::Check(dest[i] == expected, loads ? "the data was not stored as it is in the file"
                                             : "a refused file changed the buffer");
    }
  }
  return 0;
}
