// Reading PNG files with libpng's own interface, which (unlike the simplified one) hands over an
// indexed image's palette and indices untouched.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "tsl/errors.h"
#include "tsl/file_access.h"
#include "tsl/png_codec.h"

namespace tesselo::tsl {
namespace {

// The length of the fixed signature that opens a PNG file.
constexpr size_t kSignatureBytes = 8;

// The bytes libpng reads: all of them in memory, or a window of a file that is read on as
// libpng asks, so a file of skipped chunks is never held whole.
struct Source {
  const uint8_t* data = nullptr;  // the bytes at hand
  size_t size = 0;
  size_t pos = 0;
  platform::FileHandle* file = nullptr;  // where more come from, for a file
  std::vector<uint8_t> window;
  uint64_t before = 0;    // the file's bytes before the window
  bool too_long = false;  // the file goes on past kPngReadLimit
  bool out_of_memory = false;
  platform::FileError read_error = platform::FileError::kOk;
  char message[200] = "";
};

// The next bytes of the file into the window; false at its end, past the limit or on an error.
// Called from libpng's read callback, so nothing here needs cleaning up.
bool Refill(Source& source) {
  if (source.file == nullptr) return false;
  source.before += source.size;
  source.data = source.window.data();
  source.size = 0;
  source.pos = 0;
  const uint64_t left = source.before < kPngReadLimit ? kPngReadLimit - source.before : 0;
  const size_t want =
      left == 0 ? 1 : static_cast<size_t>(std::min<uint64_t>(left, source.window.size()));
  size_t got = 0;
  try {  // no exception may pass through libpng
    source.read_error = source.file->Read(std::span(source.window).first(want), got);
  } catch (const std::bad_alloc&) {
    source.out_of_memory = true;
    return false;
  }
  if (source.read_error != platform::FileError::kOk || got == 0) return false;
  if (left == 0) {
    source.too_long = true;
    return false;
  }
  source.size = got;
  return true;
}

void ReadFromSource(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  while (count > 0) {
    if (source->pos == source->size && !Refill(*source)) png_error(png, "the file ends early");
    const size_t n = std::min(count, source->size - source->pos);
    std::memcpy(out, source->data + source->pos, n);
    source->pos += n;
    out += n;
    count -= n;
  }
}

// What libpng delivers, in buffers that outlive the call: libpng leaves by longjmp, which must not
// skip a destructor.
struct Decoded {
  Source source;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  // Set when decoding stopped on purpose after the header; width and height are valid then, but no
  // pixels are.
  bool too_large = false;
  bool indexed = false;
  int palette_size = 0;
  std::array<Rgba, 256> palette{};
  std::vector<uint8_t> raw;  // the decoded rows, sized once the header is read
  // Pointers into `raw`, one for each row, so `raw` must not be resized once they are set.
  std::vector<png_bytep> rows;
};

// libpng requires that its error handler not return. This one stores the reason and jumps to the
// setjmp in Decode, which frees libpng's structures.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* source = static_cast<Source*>(png_get_error_ptr(png));
  // The text is copied before the jump because it may lie in a buffer of a libpng function that
  // the jump abandons. Longer messages are cut to 199 characters.
  std::snprintf(source->message, sizeof source->message, "%s", message);
  png_longjmp(png, 1);
}

// Warnings are dropped, as the picture can still be decoded; without this handler libpng would
// print them to stderr.
void OnWarning(png_structp, png_const_charp) {}

// False, with the reason in d.source.message, when libpng gives up.
bool Decode(Decoded& d, int max_side) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d.source, OnError, OnWarning);
  if (png == nullptr) {
    std::snprintf(d.source.message, sizeof d.source.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::snprintf(d.source.message, sizeof d.source.message, "out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
#ifdef TESSELO_PNG_IGNORE_CHECKSUMS
  // Only in the fuzz build, which mutates files without mending their checksums.
  png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
  png_set_read_fn(png, &d.source, ReadFromSource);
  // Only the pixels and their colours are used. Left to its defaults, libpng keeps every text
  // chunk inflated (a thousand zTXt of 8 MB each fit in a file of a few MB); every chunk but
  // IHDR, PLTE, tRNS, IDAT and IEND is skipped as it is read instead.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(png, info);
  d.width = png_get_image_width(png, info);
  d.height = png_get_image_height(png, info);
  if (d.width > static_cast<png_uint_32>(max_side) ||
      d.height > static_cast<png_uint_32>(max_side)) {
    d.too_large = true;
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
  }
  const int colour_type = png_get_color_type(png, info);
  d.indexed = colour_type == PNG_COLOR_TYPE_PALETTE;
  if (d.indexed) {
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &entries, &count);
    png_bytep alpha = nullptr;
    int alpha_count = 0;
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
      png_get_tRNS(png, info, &alpha, &alpha_count, nullptr);
    }
    d.palette_size = count < 256 ? count : 256;
    for (int i = 0; i < d.palette_size; ++i) {
      const uint8_t a = i < alpha_count ? alpha[i] : 255;
      d.palette[static_cast<size_t>(i)] =
          Rgba{entries[i].red, entries[i].green, entries[i].blue, a};
    }
    png_set_packing(png);
  } else {
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
      png_set_tRNS_to_alpha(png);
    } else if ((colour_type & PNG_COLOR_MASK_ALPHA) == 0) {
      png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t row_bytes = png_get_rowbytes(png, info);
  if (row_bytes != (d.indexed ? 1u : 4u) * d.width) png_error(png, "unexpected row layout");
  try {
    d.raw.resize(row_bytes * d.height);
    d.rows.resize(d.height);
  } catch (const std::bad_alloc&) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw;
  }
  for (png_uint_32 y = 0; y < d.height; ++y) d.rows[y] = d.raw.data() + y * row_bytes;
  png_read_image(png, d.rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// The picture of a source that is set up, its first bytes at hand; throws Failure naming the
// file as DecodePng does, and when the file cannot be read or is too long.
Picture DecodeSource(Decoded& d, const std::string& name, int max_side) {
  if (d.source.size < kSignatureBytes || png_sig_cmp(d.source.data, 0, kSignatureBytes) != 0) {
    throw Failure(name, "not a PNG file");
  }
  if (!Decode(d, max_side)) {
    if (d.source.too_long) {
      throw Failure(
          name, "a PNG of more than " + std::to_string(kPngReadLimit >> 20) + " MB is too large");
    }
    if (d.source.out_of_memory) throw Failure(name, "cannot read: not enough memory");
    if (d.source.read_error != platform::FileError::kOk) {
      throw Failure(name, "cannot read: " + FileErrorText(d.source.read_error));
    }
    throw Failure(name, std::string("damaged PNG file: ") + d.source.message);
  }
  if (d.too_large) {
    throw Failure(name, std::to_string(d.width) + " x " + std::to_string(d.height) +
                            " pixels, larger than a tile can be (at most " +
                            std::to_string(max_side) + " x " + std::to_string(max_side) + ")");
  }
  Picture picture;
  picture.width = static_cast<int>(d.width);
  picture.height = static_cast<int>(d.height);
  picture.indexed = d.indexed;
  const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  picture.pixels.resize(count);
  if (d.indexed) {
    picture.palette.assign(d.palette.begin(), d.palette.begin() + d.palette_size);
    picture.indices.assign(d.raw.begin(), d.raw.begin() + static_cast<long>(count));
    for (size_t i = 0; i < count; ++i) {
      const uint8_t index = picture.indices[i];
      // An index beyond the palette has no colour; it shows as opaque black.
      picture.pixels[i] = index < picture.palette.size() ? picture.palette[index] : Rgba{};
    }
  } else {
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* p = d.raw.data() + 4 * i;
      picture.pixels[i] = Rgba{p[0], p[1], p[2], p[3]};
    }
  }
  return picture;
}

}  // namespace

Picture DecodePng(std::span<const uint8_t> bytes, const std::string& name, int max_side) {
  Decoded d;
  d.source.data = bytes.data();
  d.source.size = bytes.size();
  return DecodeSource(d, name, max_side);
}

Picture ReadPngFile(platform::FileSystem& files, const std::string& name, int max_side) {
  constexpr size_t kWindow = 64 << 10;
  const std::unique_ptr<platform::FileHandle> file = OpenFile(files, name);
  Decoded d;
  d.source.file = file.get();
  d.source.window.resize(kWindow);
  Refill(d.source);
  if (d.source.out_of_memory) throw Failure(name, "cannot read: not enough memory");
  if (d.source.read_error != platform::FileError::kOk) {
    throw Failure(name, "cannot read: " + FileErrorText(d.source.read_error));
  }
  return DecodeSource(d, name, max_side);
}

}  // namespace tesselo::tsl
