// Writes the fuzz targets' seed corpora, one folder each, and their dictionaries:
//   tesselo-fuzz-corpus OUTDIR
// The seeds are the shipped files, tiles of every size from 1 x 1 to 20 x 20, files cut short
// and files too long, texts and scripts of every kind the readers take, and PNGs of every form
// tsl import meets.
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tsl/palette.h"
#include "tsl/png_codec.h"

namespace fs = std::filesystem;
namespace tsl = tesselo::tsl;
using Bytes = std::vector<uint8_t>;

namespace {

// Writes the starting inputs of eight fuzz targets under one output folder, with a dictionary of
// useful words for six of them. Small builders make the bytes: some assemble whole files, others
// wrap, cut or splice them. A seeds function for each kind of input passes the results to a
// Corpus, which writes one file per seed and counts it. Shipped files are read from the source
// tree, whose path the build supplies in TESSELO_SOURCE_DIR. Where a target expects control bytes
// before its input, the seeds function puts them there, so those bytes must keep step with what
// the target reads.
const fs::path kSource = TESSELO_SOURCE_DIR;

// Reads in binary so that line ends and zero bytes arrive unchanged. A file that cannot be opened
// gives an empty result, not an error.
Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes FromText(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// The seed folder of one target. Add replaces a file of the same name, yet count_ goes up on each
// call, so names within a target must differ for the count to equal the number of files.
class Corpus {
 public:
  Corpus(const fs::path& root, const std::string& target) : dir_(root / target) {
    fs::create_directories(dir_);
  }
  void Add(const std::string& name, const Bytes& bytes) {
    std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ++count_;
  }
  void Add(const std::string& name, const std::string& text) { Add(name, FromText(text)); }
  int count() const { return count_; }

 private:
  fs::path dir_;
  int count_ = 0;
};

// Puts a seven-byte header before the data, its last two bytes the length, low byte first: 404 is
// 0x0194 and gives 94 01. The length is a separate argument so that a seed can state one that
// disagrees with the data.
Bytes ImageFile(const Bytes& data, uint16_t length) {
  Bytes bytes = {0xFD,
                 0x00,
                 0x00,
                 0xCA,
                 0x01,
                 static_cast<uint8_t>(length & 0xFF),
                 static_cast<uint8_t>(length >> 8)};
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

// The two sizes take two bytes each, low byte first, then come the pixels. `pixels` is independent
// of the sizes, so a block can hold too few or too many. The step 37 is odd, so 256 pixels in a
// row take 256 different values.
Bytes Block(int width_bits, int height, int pixels, int seed) {
  Bytes block = {static_cast<uint8_t>(width_bits & 0xFF), static_cast<uint8_t>(width_bits >> 8),
                 static_cast<uint8_t>(height & 0xFF), static_cast<uint8_t>(height >> 8)};
  for (int i = 0; i < pixels; ++i) block.push_back(static_cast<uint8_t>((seed + 37 * i) % 256));
  return block;
}

// A consistent file, with the width stored in bits. For 20 x 20 that is 160 bits, 400 pixels, a
// block of 404 bytes and a file of 411.
Bytes Tile(int w, int h, int seed) {
  const Bytes block = Block(8 * w, h, w * h, seed);
  return ImageFile(block, static_cast<uint16_t>(block.size()));
}

// Works on its own copy and only ever shortens: bytes already within `size` come back unchanged.
Bytes Cut(Bytes bytes, size_t size) {
  if (bytes.size() > size) bytes.resize(size);
  return bytes;
}

// The extension test is case-sensitive, and the folder's order is unspecified. That order does not
// matter, since each seed is named after its file.
std::vector<std::pair<std::string, Bytes>> ShippedImages() {
  std::vector<std::pair<std::string, Bytes>> files;
  for (const auto& entry : fs::directory_iterator(kSource / "data")) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".tsl" || ext == ".pal") {
      files.emplace_back(entry.path().filename().string(), ReadFile(entry.path()));
    }
  }
  return files;
}

// For the image and tile loaders.
void ImageSeeds(Corpus& c) {
  for (const auto& [name, bytes] : ShippedImages()) {
    c.Add("shipped-" + name, bytes);
    c.Add("cut-" + name, Cut(bytes, bytes.size() / 2));
  }
  for (int w = 1; w <= 20; ++w) {
    for (int h = 1; h <= 20; ++h) {
      c.Add("tile-" + std::to_string(w) + "x" + std::to_string(h), Tile(w, h, w * 31 + h));
    }
  }
  const Bytes tile = Tile(20, 20, 5);
  // The file has 411 bytes: 7 of header, 4 of sizes, 400 pixels. Cuts up to 6 fall inside the
  // header, 7 leaves it alone, 8 and 10 split the sizes, 11 keeps them without a pixel, 12 adds
  // one pixel, and 410 lacks just the last.
  for (size_t size : {0, 1, 5, 6, 7, 8, 10, 11, 12, 200, 410}) {
    c.Add("cut-20x20-at-" + std::to_string(size), Cut(tile, size));
  }
  // The length field still says 404, so these 50 bytes lie beyond the data it announces.
  Bytes trailing = tile;
  trailing.insert(trailing.end(), 50, 0xEE);
  c.Add("trailing-bytes", trailing);
  c.Add("mark-not-fd", [&] {
    Bytes b = tile;
    b[0] = 0x00;
    return b;
  }());
  // Length fields beyond the buffers, and data that ends before its length.
  for (uint16_t length : {405, 1024, 1025, 0xFFFF}) {
    // The block has length - 4 pixels after its 4 bytes of sizes, so the data really is as long as
    // the field says. At 405 it is one byte more than a 20 x 20 tile needs.
    c.Add("length-" + std::to_string(length), ImageFile(Block(160, 20, length - 4, 9), length));
  }
  // 4 + 96 bytes of data under a field that promises 404.
  c.Add("length-404-data-100", ImageFile(Block(160, 20, 96, 3), 404));
  c.Add("length-0", ImageFile({}, 0));
  // Two bytes hold the width, 0x00A0 or 160 bits, and end before the height.
  c.Add("length-2", ImageFile({0xA0, 0x00}, 2));
  // Blocks the editor refuses or rounds: widths that are no multiple of 8, sides 0 and 21.
  for (int bits : {0, 4, 12, 20, 84, 92, 163, 164, 168}) {
    // 200 pixels fill 10 rows of 20, the width 160 bits stands for. At 168 bits, 21 pixels a row,
    // ten rows would need 210.
    const Bytes block = Block(bits, 10, 200, bits);
    c.Add("width-bits-" + std::to_string(bits),
          ImageFile(block, static_cast<uint16_t>(block.size())));
  }
  for (int h : {0, 21, 256}) {
    // 80 bits are 10 pixels, so the 200 pixels fill 20 rows and height 21 lacks one row. Height
    // 256 is stored as 00 01: a reader that looked at the low byte alone would take it for 0.
    const Bytes block = Block(80, h, 200, h);
    c.Add("height-" + std::to_string(h), ImageFile(block, static_cast<uint16_t>(block.size())));
  }
  // 21 x 19 is 399 pixels, or 403 bytes with the sizes. That is less than the 404 of a 20 x 20
  // tile, so a check on the total alone would not notice the side of 21.
  c.Add("21x19", ImageFile(Block(168, 19, 399, 1), 403));
  // The length 14 agrees with the data, 4 + 10 bytes, but the sizes inside call for 400 pixels.
  c.Add("short-block-data", ImageFile(Block(160, 20, 10, 1), 14));
}

// Drops every carriage return, not just those before a line feed.
std::string LfOnly(const std::string& text) {
  std::string out;
  for (char ch : text) {
    if (ch != '\r') out += ch;
  }
  return out;
}

// The font and number seeds share these and name them by position, so new entries belong at the
// end to keep the names stable. Among them are the 16-bit limits and one past the upper one, mixed
// separators, exponents beyond a double's range, and long runs of blanks. In the last, the digits
// of 12 end exactly at offset 4096.
const std::vector<std::string> kNumberTexts = {
    "1,2 3\r\n4",
    "  -32768 32767\r\n32768\r\n",
    "1.5 2.5 -0.5 0.49999 -2.5\r\n",
    "1e3,1d2,.5,5.,+7,-0,1E+2,1D-1\r\n",
    "+,-,,.,e5,\r\n\r\n,\t9\t,10",
    "99999999999999999999999 1e400 1e-400 0e99999 5e-320\r\n",
    "12abc 0x1F 3,4;5 6\r7\n8\n\r9",
    "1 \r\n 2 , 3 \t\r\n\r\n4\r",
    "",
    " \t ",
    std::string(5000, ' ') + "42",
    std::string(4094, ' ') + "12\r\n34",
};

// For the font loader.
void FontSeeds(Corpus& c) {
  const std::string font = [] {
    // Kept as a string so that the control bytes can be joined on in front and the text edited.
    const Bytes b = ReadFile(kSource / "data" / "fontdata.dat");
    return std::string(b.begin(), b.end());
  }();
  // Each seed starts with the two bytes that put blanks before it (none here).
  const std::string none("\0\0", 2);
  c.Add("fontdata.dat", none + font);
  c.Add("fontdata-lf", none + LfOnly(font));
  c.Add("fontdata-cut", none + font.substr(0, font.size() / 2));
  // These two bytes ask for blanks before the font. Read low byte first, FE 0F is 4094.
  c.Add("fontdata-shifted", std::string("\xfe\x0f", 2) + font);
  std::string big = font;
  // Puts 40000 where the first digit 1 stands, which makes a number above 32767, the 16-bit limit.
  // The file has to contain a 1, because replace throws when find comes back with no position.
  big.replace(big.find('1'), 1, "40000");
  c.Add("fontdata-overflow", none + big);
  std::string commas;
  // Every seventh of the 6048 items is 1. There is no line end anywhere, so commas alone part the
  // items, and the text closes on one.
  for (int i = 0; i < 6048; ++i) commas += (i % 7 == 0 ? "1," : "0,");
  c.Add("commas", none + commas);
  for (size_t i = 0; i < kNumberTexts.size(); ++i)
    c.Add("text-" + std::to_string(i), none + kNumberTexts[i]);
}

// For the number reader: the same texts, some moved to the reader's buffer end.
void NumberSeeds(Corpus& c) {
  // The explicit length 2 is needed: a string built from the literal alone would stop at the first
  // zero byte and have no control bytes.
  const std::string none("\0\0", 2);
  for (size_t i = 0; i < kNumberTexts.size(); ++i) {
    c.Add("text-" + std::to_string(i), none + kNumberTexts[i]);
    // The same text behind blanks. Read low byte first, FD 0F is 4093, so the text starts just
    // short of offset 4096.
    c.Add("shifted-" + std::to_string(i), std::string("\xfd\x0f", 2) + kNumberTexts[i]);
  }
  const Bytes font = ReadFile(kSource / "data" / "fontdata.dat");
  c.Add("fontdata.dat", none + std::string(font.begin(), font.end()));
}

// For OpenAppend: flags, text length, text, then the existing file.
void AppendSeeds(Corpus& c) {
  // The text length travels in a single byte, so `text` may have at most 255 characters; 256 would
  // be stored as 0 and the text taken for part of the old file.
  auto seed = [&](const std::string& name, uint8_t flags, const std::string& text,
                  const std::string& old) {
    std::string bytes;
    bytes += static_cast<char>(flags);
    bytes += static_cast<char>(text.size());
    c.Add(name, bytes + text + old);
  };
  const std::string program = "SCREEN 13\r\nPRINT \"my game\"\r\nEND\r\n";
  seed("new-file", 1 | 2, "SUB SetupPalette", "");
  seed("plain", 2, "' Tesselo", program);
  seed("ctrl-z-last", 2 | 4, "DATA", program + "\x1a");
  seed("ctrl-z-inside", 2 | 8, "REM", program + "\x1a" + "rest of it, longer than the text");
  // The mark is the first of 201 bytes. In the next seed 127 letters follow it, which makes it
  // exactly the 128th byte from the end.
  seed("ctrl-z-far", 2, "X", "\x1a" + std::string(200, 'a'));
  seed("ctrl-z-at-128", 2, "Y", "\x1a" + std::string(127, 'b'));
  // The mark and "dd" must stay separate literals: a hex escape takes in every hex digit that
  // follows, so "\x1add" would be read as one number.
  seed("two-ctrl-z", 4, "Z", std::string(100, 'c') + "\x1a" + "dd" + "\x1a");
  seed("arrow-in-a-string", 2, "W", "PRINT \"Press \x1a to go on\"\r\nEND SUB\r\n");
  seed("run-of-ctrl-z", 2, "AB", program + std::string(300, '\x1a'));
  seed("empty-file", 2, "", "");
  seed("disk-full", 2 | 16, "lost", program);
  seed("refused", 2 | 32, "lost", program);
  // 255 is the longest text the length byte can state.
  seed("long", 2 | 4 | 8, std::string(255, 'L'), std::string(3000, 'o') + "\x1a");
}

// For the script reader: the README's examples and one of every step.
void ScriptSeeds(Corpus& c) {
  for (const auto& entry : fs::directory_iterator(kSource / "docs" / "scripts")) {
    c.Add("docs-" + entry.path().filename().string(), ReadFile(entry.path()));
  }
  // One script with every kind of step but nomouse, dump and snap, which have seeds of their own
  // below. The last move has a negative and a large coordinate.
  c.Add("every-step",
        "# a comment\nmove 20 5\ndown left\nup left\ndown right\nup right\nkey Enter\n"
        "key a\nkey Space\nkey F12\ntype Hello world\nwait 3\nwait 0\nmove -5 900\n");
  c.Add("nomouse", "nomouse\nwait 2\n");
  // Mixes CR LF ends, an empty line, an indented comment and tabs in place of blanks.
  c.Add("crlf", "move 1 2\r\nkey Esc\r\n\r\n  # indented comment\r\n\tkey\tUp\r\n");
  c.Add("case", "MOVE 3 4\nDown LEFT\nKEY esc\nKey pgdn\nWAIT 1\n");
  c.Add("bad-move", "move 1\n");
  c.Add("bad-key", "key NotAKey\n");
  c.Add("bad-wait", "wait -1\n");
  c.Add("late-nomouse", "wait 1\nnomouse\n");
  c.Add("outputs", "dump screen.bin\nsnap  shot.png \n");
  c.Add("type-spaces", "type   two  blanks \n");
}

// A PNG in one of libpng's simple formats (grey, grey and alpha, RGBA, 16-bit linear levels),
// its samples a pattern of the seed.
Bytes SimplePng(int width, int height, png_uint_32 format, int seed) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  // This counts bytes, not samples: in the 16-bit format each sample takes two. A 3 x 7 picture
  // with four channels needs 84 bytes at 8 bits and 168 at 16.
  const size_t samples = PNG_IMAGE_SIZE(image);
  Bytes pixels(samples);
  for (size_t i = 0; i < samples; ++i) pixels[i] = static_cast<uint8_t>((seed + 53 * i) % 256);
  png_alloc_size_t size = 0;
  // With no buffer the call only works out the size needed; the second call writes the file. The
  // row stride 0 means rows packed without gaps. If either call fails, the result is empty and is
  // still added as a seed of no bytes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
  Bytes bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr)) {
    return {};
  }
  bytes.resize(size);
  return bytes;
}

// A chunk of a PNG: length, type, data, checksum.
Bytes PngChunk(const std::string& type, const Bytes& data) {
  Bytes chunk;
  auto put = [&](uint32_t v) {
    // PNG numbers go high byte first, so a length of 13 becomes 00 00 00 0D.
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<uint8_t>(v >> shift));
  };
  // The length covers the data alone, while the checksum below covers type and data but not the
  // length. The second crc32 call carries on from the first. `type` must have four characters.
  put(static_cast<uint32_t>(data.size()));
  chunk.insert(chunk.end(), type.begin(), type.end());
  chunk.insert(chunk.end(), data.begin(), data.end());
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
  put(static_cast<uint32_t>(crc32(crc, data.data(), static_cast<uInt>(data.size()))));
  return chunk;
}

// `head` (a keyword and its ends) and then `text_bytes` letters, deflated: some 4 kB for 4 MB.
Bytes DeflatedText(const std::string& head, size_t text_bytes) {
  const Bytes text(text_bytes, 'A');
  // `size` goes into compress2 as the room available and comes back as the bytes used, so only
  // that many are copied after the head.
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  Bytes packed(size);
  compress2(packed.data(), &size, text.data(), text.size(), 9);
  Bytes data(head.begin(), head.end());
  data.insert(data.end(), packed.begin(), packed.begin() + static_cast<long>(size));
  return data;
}

// The PNG with `chunk` after its header.
Bytes WithChunk(Bytes png, const Bytes& chunk) {
  // 8 bytes of signature, then the IHDR chunk: 4 of length, 4 of type, 13 of data, 4 of checksum.
  // IHDR has to stay first, so byte 33 is the earliest place for another chunk. `png` must be at
  // least that long.
  constexpr size_t kAfterHeader = 8 + 25;
  png.insert(png.begin() + kAfterHeader, chunk.begin(), chunk.end());
  return png;
}

// For tsl import: indexed PNGs in the shipped palette (some with a transparent entry), RGB ones
// in and between its colours, the other forms, odd sizes, pictures too large, files cut short.
void PngSeeds(Corpus& c) {
  const tsl::Palette palette =
      tsl::ParsePalette(ReadFile(kSource / "data" / "tesselo.pal"), "tesselo.pal");
  // 21 x 5 and 5 x 21 are each one past 20 on a single side, so width and height are tried
  // separately.
  const std::vector<std::pair<int, int>> sizes = {{1, 1},  {3, 7},  {8, 8},  {13, 2}, {20, 20},
                                                  {20, 1}, {21, 5}, {5, 21}, {64, 64}};
  for (const auto& [w, h] : sizes) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    const size_t count = static_cast<size_t>(w * h);
    Bytes indices(count), rgb;
    for (size_t i = 0; i < count; ++i) {
      // The step 29 is odd, so the indices repeat only after 256 pixels, and the 64 x 64 picture
      // uses the whole palette.
      indices[i] = static_cast<uint8_t>((w + 29 * i) % 256);
      const tsl::Rgb& near = palette[indices[i]];
      // Every other pixel a step off its palette colour.
      const uint8_t off = i % 2 == 0 ? 0 : 3;
      // Flipping the two low bits of red cannot leave the byte's range as adding 3 could: 252
      // becomes 255, and 255 becomes 252.
      rgb.insert(rgb.end(), {static_cast<uint8_t>(near.r ^ off), near.g, near.b});
    }
    c.Add("indexed-" + size, tsl::EncodeIndexedPng(w, h, indices, palette, std::nullopt));
    c.Add("indexed-clear-" + size, tsl::EncodeIndexedPng(w, h, indices, palette, 0));
    c.Add("rgb-" + size, tsl::EncodeRgbPng(w, h, rgb));
    c.Add("grey-" + size, SimplePng(w, h, PNG_FORMAT_GRAY, w * h));
    c.Add("grey-alpha-" + size, SimplePng(w, h, PNG_FORMAT_GA, w + h));
    c.Add("rgba-" + size, SimplePng(w, h, PNG_FORMAT_RGBA, w));
    c.Add("rgba-16-" + size, SimplePng(w, h, PNG_FORMAT_LINEAR_RGB_ALPHA, h));
  }
  // 48 bytes are 4 x 4 pixels of three channels.
  const Bytes whole = tsl::EncodeRgbPng(4, 4, Bytes(48, 0x80));
  // 7 stops inside the signature and 8 right after it, 16 keeps the first chunk's length and type,
  // 33 ends with the whole IHDR, and 40 breaks off in the next chunk.
  for (size_t size : {0, 7, 8, 16, 33, 40}) {
    c.Add("rgb-cut-at-" + std::to_string(size), Cut(whole, size));
  }
  // The last 12 bytes are the empty IEND chunk: length, type and checksum. The size test keeps the
  // unsigned subtraction from wrapping.
  if (whole.size() > 12) c.Add("rgb-cut-before-end", Cut(whole, whole.size() - 12));
  // Text that inflates to 4 MB: once read on every run, kept by libpng, a few thousand runs
  // of it took the fuzzer past 2 GB.
  const Bytes small = tsl::EncodeIndexedPng(2, 2, Bytes{1, 2, 3, 4}, palette, std::nullopt);
  // Nine bytes of head: the seven letters, the zero that ends them, and compression method 0. The
  // length is given because the string contains zeros.
  c.Add("ztxt-4mb",
        WithChunk(small, PngChunk("zTXt", DeflatedText(std::string("Comment\0\0", 9), 4 << 20))));
  // Twelve bytes of head: the keyword and its zero, compression flag 1, method 0, then the zeros
  // that end an empty language tag and an empty translated keyword.
  c.Add("itxt-4mb",
        WithChunk(small,
                  PngChunk("iTXt", DeflatedText(std::string("Comment\0\1\0\0\0", 12), 4 << 20))));
}

// Writes one quoted word per line, as libFuzzer reads them. Quotes, backslashes and bytes outside
// printable ASCII become hex escapes, so byte 26 is written \x1A.
void Dictionary(const fs::path& path, const std::vector<std::string>& words) {
  std::ofstream out(path, std::ios::trunc);
  for (const std::string& w : words) {
    out << '"';
    // Must be unsigned: where plain char is signed, 0x89 would be negative and index outside the
    // hex digits.
    for (unsigned char ch : w) {
      if (ch == '"' || ch == '\\' || ch < 32 || ch > 126) {
        const char* hex = "0123456789ABCDEF";
        out << "\\x" << hex[ch >> 4] << hex[ch & 15];
      } else {
        out << ch;
      }
    }
    out << "\"\n";
  }
}

// Tiled maps for fuzz_map, each with byte 0 telling TMX (0) from JSON (1): the encodings, flips,
// an embedded tileset, several layers.
void MapSeeds(Corpus& corpus) {
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
      "renderorder=\"right-down\" width=\"4\" height=\"3\" tilewidth=\"16\" tileheight=\"16\" "
      "infinite=\"0\">\n";
  const std::string external = " <tileset firstgid=\"1\" source=\"tiles.tsx\"/>\n";
  const std::string embedded =
      " <tileset firstgid=\"1\" name=\"e\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"4\" "
      "columns=\"4\"><image source=\"tiles.png\" trans=\"ff00ff\" width=\"64\" "
      "height=\"16\"/></tileset>\n";
  const auto layer = [](const std::string& data) {
    return " <layer id=\"1\" name=\"L\" width=\"4\" height=\"3\">" + data + "</layer>\n";
  };
  const std::string csv = "<data encoding=\"csv\">1,2,3,4,0,1,2,3,4,0,1,2</data>";
  // Tiled keeps a cell's flips in the top bits of its number: 2147483649 is 0x80000001, tile 1
  // with one flip bit, and 3758096386 is 0xE0000002, tile 2 with three.
  const std::string flips =
      "<data encoding=\"csv\">2147483649,1073741826,536870915,3221225476,0,1,2,3,4,0,1,"
      "3758096386</data>";
  // The same twelve cells as base64 of 32-bit numbers.
  Bytes cells;
  for (const uint32_t c : {1u, 2u, 3u, 4u, 0u, 1u, 2u, 3u, 4u, 0u, 1u, 2u}) {
    // Each cell is stored low byte first, so 1 becomes 01 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) cells.push_back(static_cast<uint8_t>(c >> shift));
  }
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string base64;
  // Twelve cells make 48 bytes, a multiple of 3, so no group runs past the end and no padding is
  // needed. The first group, 01 00 00, gives the digits 0, 16, 0, 0 and so "AQAA". Another number
  // of cells could need padding.
  for (size_t i = 0; i < cells.size(); i += 3) {
    const uint32_t v = uint32_t{cells[i]} << 16 | uint32_t{cells[i + 1]} << 8 | cells[i + 2];
    for (const int shift : {18, 12, 6, 0}) base64 += kDigits[v >> shift & 63];
  }
  const std::string plain = "<data encoding=\"base64\">" + base64 + "</data>";
  std::string xml = "<data>";
  // Counts 0 to 4 over and over, so the numbers stay within the embedded tileset's 1 to 4, plus 0.
  for (int i = 0; i < 12; ++i) xml += "<tile gid=\"" + std::to_string(i % 5) + "\"/>";
  xml += "</data>";
  const auto tmx = [&corpus](const std::string& name, const std::string& text) {
    // The zero byte is built by count, because a "\0" literal would add nothing to the string.
    corpus.Add(name, std::string(1, '\0') + text);
  };
  tmx("csv.tmx", head + external + layer(csv) + "</map>\n");
  tmx("flips.tmx", head + external + layer(flips) + layer(csv) + "</map>\n");
  tmx("base64.tmx", head + external + layer(plain) + "</map>\n");
  tmx("xml.tmx", head + embedded + layer(xml) + "</map>\n");
  // A tile layer nested in a group, after an object layer, so the reader meets both on its way
  // through the map.
  tmx("objects.tmx", head + external + layer(csv) +
                         " <objectgroup id=\"2\" name=\"O\"/>\n <group name=\"G\">" + layer(plain) +
                         "</group>\n</map>\n");
  // Stops inside the open layers array; each JSON seed adds its layer and closes the array and the
  // map with "]}".
  const std::string json =
      "{\"type\":\"map\",\"orientation\":\"orthogonal\",\"renderorder\":\"right-down\","
      "\"infinite\":false,\"width\":4,\"height\":3,\"tilewidth\":16,\"tileheight\":16,"
      "\"tilesets\":[{\"firstgid\":1,\"source\":\"tiles.tsx\"}],\"layers\":[";
  corpus.Add("csv.json", "\x01" + json +
                             "{\"type\":\"tilelayer\",\"name\":\"L\",\"data\":[1,2,3,4,0,1,2,3,4,0,"
                             "1,2147483650]}]}");
  corpus.Add("base64.json", "\x01" + json +
                                "{\"type\":\"tilelayer\",\"name\":\"L\",\"encoding\":"
                                "\"base64\",\"data\":\"" +
                                base64 + "\"}]}");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tesselo-fuzz-corpus OUTDIR\n";
    return 2;
  }
  const fs::path root = argv[1];
  // Each constructor creates its folder and, with it, the root. This has to come before the
  // dictionaries, since opening a file for writing does not create the folder it goes in.
  Corpus image(root, "fuzz_image_file"), tile(root, "fuzz_load_tile"), font(root, "fuzz_font"),
      numbers(root, "fuzz_number_item"), append(root, "fuzz_open_append"),
      script(root, "fuzz_script"), png(root, "fuzz_png_import"), map(root, "fuzz_map");
  ImageSeeds(image);
  // Both targets get identical seeds, each in its own folder.
  ImageSeeds(tile);
  FontSeeds(font);
  NumberSeeds(numbers);
  AppendSeeds(append);
  ScriptSeeds(script);
  PngSeeds(png);
  MapSeeds(map);

  const std::vector<std::string> number_words = {
      ",", "\r\n", "\r", "\n", "\t", ".", "e", "E", "d", "D", "+", "-", "32767", "-32768", "\x1a"};
  Dictionary(root / "fuzz_font.dict", number_words);
  Dictionary(root / "fuzz_number_item.dict", number_words);
  Dictionary(root / "fuzz_open_append.dict", {"\x1a", "\r\n"});
  // The blank after a step's name is part of the word, so that an inserted word is ready for its
  // argument.
  Dictionary(root / "fuzz_script.dict",
             {"move ", "down ", "up ",     "left",  "right", "key ",      "type ", "wait ",
              "dump ", "snap ", "nomouse", "Enter", "Esc",   "Backspace", "Tab",   "Space",
              "Up",    "Down",  "Left",    "Right", "Home",  "End",       "PgUp",  "PgDn",
              "Ins",   "Del",   "F1",      "F10",   "F12",   "\n",        "\r\n",  "#",
              " ",     "\t",    "-1",      "640",   "200",   "2147483648"});
  Dictionary(root / "fuzz_map.dict", {"<map",
                                      "<layer",
                                      "<data",
                                      "<tileset",
                                      "<group",
                                      "<tile",
                                      "encoding=\"csv\"",
                                      "encoding=\"base64\"",
                                      "compression=\"zlib\"",
                                      "compression=\"gzip\"",
                                      "compression=\"zstd\"",
                                      "orientation=",
                                      "infinite=",
                                      "visible=\"0\"",
                                      "firstgid=",
                                      "\"layers\"",
                                      "\"data\"",
                                      "\"tilesets\"",
                                      "\"group\"",
                                      "2147483648",
                                      "32767"});
  Dictionary(root / "fuzz_png_import.dict", {"IHDR", "PLTE", "IDAT", "IEND", "tRNS", "gAMA", "sBIT",
                                             "cHRM", "sRGB", "bKGD", "\x89PNG\r\n\x1a\n"});
  std::cout << "seeds: " << image.count() << " images, " << tile.count() << " tiles, "
            << font.count() << " fonts, " << numbers.count() << " number texts, " << append.count()
            << " appends, " << script.count() << " scripts, " << png.count() << " PNGs, "
            << map.count() << " maps\n";
  return 0;
}
