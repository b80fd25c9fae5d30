// Tile layer data in each of Tiled's encodings: numbers separated by commas, or base64 of
// 32-bit little-endian numbers, plain or packed with zlib, gzip or zstd.
#include <zlib.h>
#include <zstd.h>

#include <cctype>
#include <string>
#include <vector>

#include "tsl/level.h"

namespace tesselo::tsl {
namespace {

// Commas and white space separate alike, so "1,,2" gives two numbers and not an empty cell between
// them; the count in DecodeLayerData then shows that one is missing.
std::vector<uint32_t> Csv(const std::string& text, size_t cells, const std::string& where) {
  std::vector<uint32_t> numbers;
  numbers.reserve(cells);
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isspace(c) || c == ',') {
      ++i;
      continue;
    }
    if (!std::isdigit(c)) throw Failure(where, "a cell that is not a number in the layer's data");
    uint64_t value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      value = value * 10 + static_cast<uint64_t>(text[i] - '0');
      // Testing after each digit keeps the sum far inside 64 bits, however long the run of digits
      // is.
      if (value > 0xFFFFFFFFu) throw Failure(where, "a cell's number is too large");
      ++i;
    }
    numbers.push_back(static_cast<uint32_t>(value));
  }
  return numbers;
}

// Collects six bits a character and takes a byte off the top whenever eight are there. "AQAAAA=="
// begins with the values 0 and 16: twelve bits, of which the upper eight are the byte 1 and four
// wait. The whole text gives 1, 0, 0, 0. Bits left over at the end are dropped.
std::vector<uint8_t> Base64(const std::string& text, const std::string& where) {
  std::vector<uint8_t> bytes;
  uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    int value = -1;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
    if (c >= '0' && c <= '9') value = c - '0' + 52;
    if (c == '+') value = 62;
    if (c == '/') value = 63;
    if (c == '=') break;
    if (value < 0) {
      if (std::isspace(static_cast<unsigned char>(c))) continue;
      throw Failure(where, "the layer's base64 data holds a character that is not base64");
    }
    bits = bits << 6 | static_cast<uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<uint8_t>(bits >> count));
    }
  }
  return bytes;
}

// zlib or gzip (`gzip`), unpacked to exactly `size` bytes.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& packed, size_t size, bool gzip,
                             const std::string& where) {
  // One byte more than the layer needs lets data that is too long show itself: it either does not
  // reach its end in this space or leaves a size that is not a multiple of 4. Data that is too
  // short comes back short, and DecodeLayerData refuses it by its count.
  std::vector<uint8_t> out(size + 1);
  z_stream z{};
  // The 15 is zlib's largest window; adding 16 makes it expect a gzip header in place of a zlib
  // one.
  if (inflateInit2(&z, gzip ? 15 + 16 : 15) != Z_OK) throw Failure(where, "cannot unpack");
  z.next_in = const_cast<Bytef*>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&z, Z_FINISH);
  // The count is taken and the stream's memory released before the result is judged, so the throw
  // below leaks nothing.
  const size_t got = out.size() - z.avail_out;
  inflateEnd(&z);
  if (result != Z_STREAM_END) {
    throw Failure(where, std::string("the layer's ") + (gzip ? "gzip" : "zlib") +
                             " data is damaged or longer than the layer");
  }
  out.resize(got);
  return out;
}

std::vector<uint8_t> Zstd(const std::vector<uint8_t>& packed, size_t size,
                          const std::string& where) {
  std::vector<uint8_t> out(size + 1);
  // The result is either the unpacked size or an error code, so it must pass ZSTD_isError before
  // it can serve as a size. Data larger than `out` is such an error.
  const size_t got = ZSTD_decompress(out.data(), out.size(), packed.data(), packed.size());
  if (ZSTD_isError(got)) {
    throw Failure(where,
                  std::string("the layer's zstd data is damaged: ") + ZSTD_getErrorName(got));
  }
  out.resize(got);
  return out;
}

}  // namespace

std::vector<uint32_t> DecodeLayerData(const std::string& text, const std::string& encoding,
                                      const std::string& compression, size_t cells,
                                      const std::string& where) {
  std::vector<uint32_t> numbers;
  if (encoding == "csv") {
    numbers = Csv(text, cells, where);
  } else if (encoding == "base64") {
    std::vector<uint8_t> bytes = Base64(text, where);
    if (compression == "zlib" || compression == "gzip") {
      bytes = Inflate(bytes, cells * 4, compression == "gzip", where);
    } else if (compression == "zstd") {
      bytes = Zstd(bytes, cells * 4, where);
    } else if (!compression.empty()) {
      throw LevelRefusal(where, "the layer's data is packed with \"" + compression +
                                    "\"; tsl reads zlib, gzip and zstd");
    }
    if (bytes.size() % 4 != 0) throw Failure(where, "the layer's data ends inside a cell");
    for (size_t i = 0; i < bytes.size(); i += 4) {
      // The bytes 5, 0, 0, 128 make 0x80000005: tile 5 with the horizontal flip bit set.
      numbers.push_back(uint32_t{bytes[i]} | uint32_t{bytes[i + 1]} << 8 |
                        uint32_t{bytes[i + 2]} << 16 | uint32_t{bytes[i + 3]} << 24);
    }
  } else {
    throw LevelRefusal(where,
                       "the layer's data is in \"" + encoding + "\"; tsl reads csv and base64");
  }
  // Whatever the encoding, a layer that gets past this has exactly `cells` numbers, so later code
  // can index it by row and column.
  if (numbers.size() != cells) {
    throw Failure(where, "the layer has " + std::to_string(numbers.size()) + " cells, not " +
                             std::to_string(cells));
  }
  return numbers;
}

}  // namespace tesselo::tsl
