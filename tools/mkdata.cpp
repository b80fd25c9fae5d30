// tesselo-mkdata: turns the readable sources in data/src into the files the program ships with.
//
//   tesselo-mkdata --bios-font SRC_DIR OUT_FILE   the 8 x 8 console font as a C++ fragment
//   tesselo-mkdata --shipped SRC_DIR OUT_DIR      fontdata.dat, tesselo.pal and the .tsl pictures
//
// Source formats (blank lines and lines starting with '#' are comments outside the blocks):
//
//   font.txt     "char CODE [label]" for every code 1..126, each followed by exactly 8 lines of
//                6 characters, '#' ink and '.' background. A label of the form 'X' must be the
//                character itself, so a glyph cannot silently sit under the wrong code.
//   palette.txt  "INDEX: R G B [# comment]" for every index 0..255, levels 0..63.
//   NAME.txt     a picture: "colour K INDEX [# comment]" lines give each key character K its
//                palette index, then "picture W H" is followed by exactly H lines of W keys.
//
// Any mistake stops the tool with "file:line: message" and exit status 1.
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tesselo::mkdata {
namespace {

namespace fs = std::filesystem;

// Codes index the tables in ReadFont directly, so defined_at needs kLastCode + 1 = 127 slots for
// code 126 to be the last valid index.
constexpr int kFirstCode = 1;
constexpr int kLastCode = 126;
constexpr int kGlyphWidth = 6;
constexpr int kGlyphHeight = 8;
constexpr int kMaxLevel = 63;
// This is both the upper limit for any picture and the exact side of an interface picture. At 20 x
// 20 the largest values in TileFile are 404 and 160, well inside a 16-bit word.
constexpr int kMaxTileSide = 20;
// The offset field the editor writes into every tile file; readers ignore it.
constexpr uint16_t kTileOffsetField = 458;

class SourceError : public std::runtime_error {
 public:
  SourceError(const fs::path& file, int line, const std::string& message)
      : std::runtime_error(file.string() + (line > 0 ? ":" + std::to_string(line) : "") + ": " +
                           message) {}
};

// One line of a source file with its 1-based number, kept for error messages.
struct Line {
  int number;
  std::string text;
};

// Loads a source completely on construction, so the parsers can step through it by index and take
// several lines for one block. The element at index i holds line i + 1, which makes lines().size()
// the number of the last line.
class SourceFile {
 public:
  explicit SourceFile(fs::path path) : path_(std::move(path)) {
    std::ifstream in(path_, std::ios::binary);
    if (!in) throw SourceError(path_, 0, "cannot open the file");
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
      ++number;
      // Dropping '\r' makes files with Windows and Unix line ends parse alike. Trailing blanks
      // must go too, because glyph and picture rows are checked for their exact length. No picture
      // key is lost, since SplitWords cannot yield a blank as a key.
      while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
      lines_.push_back({number, text});
    }
  }

  const fs::path& path() const { return path_; }
  const std::vector<Line>& lines() const { return lines_; }
  // Marked noreturn because callers go on as if the tested condition held, for example by
  // dereferencing an optional right after the check.
  [[noreturn]] void Fail(int line, const std::string& message) const {
    throw SourceError(path_, line, message);
  }
  [[noreturn]] void Fail(const Line& line, const std::string& message) const {
    Fail(line.number, message);
  }

 private:
  fs::path path_;
  std::vector<Line> lines_;
};

// The parsers ask this before looking at words[0], which an empty line would not have. They don't
// ask it for rows inside a glyph or picture block, where a leading '#' is ink or a key.
bool IsComment(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  return first == std::string_view::npos || text[first] == '#';
}

// A '#' gets no special treatment here: "1 2 3 # red" yields five words, and RequireOnlyComment
// decides whether the tail is allowed.
std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::istringstream in{std::string(text)};
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The whole word must be a number. For "12x" the conversion stops at the 'x', so end falls short
// of the word's end and the result is empty. A value too large for int sets the error code and is
// refused as well.
std::optional<int> ParseInt(std::string_view word) {
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// Both limits are inclusive. Callers use the result as an array index or narrow it to a byte
// without another check, so the limits they pass must fit that use.
int ParseIntInRange(const SourceFile& file, const Line& line, std::string_view word,
                    std::string_view what, int low, int high) {
  const auto value = ParseInt(word);
  if (!value) file.Fail(line, std::string(what) + " '" + std::string(word) + "' is not a number");
  if (*value < low || *value > high)
    file.Fail(line, std::string(what) + " " + std::to_string(*value) + " is outside " +
                        std::to_string(low) + ".." + std::to_string(high));
  return *value;
}

// Everything after the required words must be empty or a comment.
void RequireOnlyComment(const SourceFile& file, const Line& line,
                        const std::vector<std::string>& words, size_t used) {
  // Only the first extra word is tested, because everything behind a '#' belongs to the comment.
  // With used = 3, "1 2 3 # dark" passes and "1 2 3 4" fails on the 4.
  if (words.size() > used && words[used].front() != '#')
    file.Fail(line, "unexpected '" + words[used] + "'");
}

// ---- Font ----------------------------------------------------------------------------------

using Glyph = std::array<std::array<bool, kGlyphWidth>, kGlyphHeight>;
using Font = std::array<Glyph, kLastCode + 2>;  // codes 0..127; 0 and 127 stay blank

// Only a label of exactly three characters in single quotes is compared: 'A' passes for code 65
// and fails for 66. Any other label is free text and is accepted as it stands.
void CheckLabel(const SourceFile& file, const Line& line, int code, std::string_view label) {
  if (label.size() == 3 && label.front() == '\'' && label.back() == '\'' &&
      static_cast<unsigned char>(label[1]) != code) {
    file.Fail(line, "label " + std::string(label) + " does not match code " + std::to_string(code));
  }
}

// Returns a font with every code from 1 to 126 defined exactly once, or throws. Glyphs may come in
// any order, since each is stored under the code in its own header line.
Font ReadFont(const fs::path& src_dir) {
  const SourceFile file(src_dir / "font.txt");
  const auto& lines = file.lines();
  Font font{};
  // Holds the header's line number for each code. Zero can mean "not seen yet" because line
  // numbers start at 1.
  std::array<int, kLastCode + 1> defined_at{};
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& header = lines[i];
    if (IsComment(header.text)) continue;
    const auto words = SplitWords(header.text);
    if (words[0] != "char" || words.size() < 2)
      file.Fail(header, "expected 'char CODE', got '" + header.text + "'");
    const int code = ParseIntInRange(file, header, words[1], "code", kFirstCode, kLastCode);
    if (defined_at[code] != 0)
      file.Fail(header, "code " + std::to_string(code) + " was already defined on line " +
                            std::to_string(defined_at[code]));
    defined_at[code] = header.number;
    // The label is cut from the raw text, not taken from words, because the label of the space
    // character contains a blank and would be split. In "char 32 ' '" the code is found at 5, the
    // label text starts at 7, and skipping blanks leaves ' ' in its quotes.
    const auto label_start = header.text.find(words[1]) + words[1].size();
    const auto label = std::string_view(header.text).substr(label_start);
    const auto label_first = label.find_first_not_of(" \t");
    if (label_first != std::string_view::npos)
      CheckLabel(file, header, code, label.substr(label_first));

    // The rows advance the same index as the outer loop. Afterwards i rests on the last row, and
    // the outer ++i moves on to the line behind the glyph.
    for (int row = 0; row < kGlyphHeight; ++row) {
      if (++i >= lines.size())
        file.Fail(static_cast<int>(lines.size()), "glyph " + std::to_string(code) + " ends after " +
                                                      std::to_string(row) + " of 8 rows");
      const Line& art = lines[i];
      // The exact length keeps the column index below inside the row. A blank or comment line
      // within a glyph counts as a row and fails here.
      if (art.text.size() != kGlyphWidth)
        file.Fail(art, "glyph row must be 6 characters of '#' and '.', got '" + art.text + "'");
      for (int column = 0; column < kGlyphWidth; ++column) {
        const char c = art.text[column];
        if (c != '#' && c != '.')
          file.Fail(art, std::string("glyph row holds '") + c + "', only '#' and '.' are allowed");
        font[code][row][column] = c == '#';
      }
    }
  }
  // Runs only after the whole file is read, since the order of codes is free. A missing code has
  // no line to point at, hence the 0.
  for (int code = kFirstCode; code <= kLastCode; ++code)
    if (defined_at[code] == 0) file.Fail(0, "no glyph for code " + std::to_string(code));
  return font;
}

// ---- Palette -------------------------------------------------------------------------------

struct Rgb {
  uint8_t r, g, b;
};
using Palette = std::array<Rgb, 256>;

// Works like ReadFont: entries in any order, each index exactly once, and a final check that none
// of the 256 is missing.
Palette ReadPalette(const fs::path& src_dir) {
  const SourceFile file(src_dir / "palette.txt");
  Palette palette{};
  std::array<int, 256> defined_at{};
  for (const Line& line : file.lines()) {
    if (IsComment(line.text)) continue;
    // The first colon separates the index from the levels, so a later one in the trailing comment
    // does no harm.
    const auto colon = line.text.find(':');
    if (colon == std::string::npos)
      file.Fail(line, "expected 'INDEX: R G B', got '" + line.text + "'");
    const auto index_words = SplitWords(std::string_view(line.text).substr(0, colon));
    // Guards index_words[0] below: a line such as ": 1 2 3" has no word before the colon, and "5
    // 6: 1 2 3" has two.
    if (index_words.size() != 1) file.Fail(line, "expected one index before ':'");
    const int index = ParseIntInRange(file, line, index_words[0], "index", 0, 255);
    if (defined_at[index] != 0)
      file.Fail(line, "index " + std::to_string(index) + " was already defined on line " +
                          std::to_string(defined_at[index]));
    defined_at[index] = line.number;
    const auto words = SplitWords(std::string_view(line.text).substr(colon + 1));
    if (words.size() < 3) file.Fail(line, "expected three levels R G B after ':'");
    RequireOnlyComment(file, line, words, 3);
    // The elements of a braced list are evaluated from left to right, so with several bad levels
    // the red one is reported first. The range check caps each at 63, so the casts lose nothing.
    palette[index] = {
        static_cast<uint8_t>(ParseIntInRange(file, line, words[0], "red level", 0, kMaxLevel)),
        static_cast<uint8_t>(ParseIntInRange(file, line, words[1], "green level", 0, kMaxLevel)),
        static_cast<uint8_t>(ParseIntInRange(file, line, words[2], "blue level", 0, kMaxLevel))};
  }
  for (int index = 0; index < 256; ++index)
    if (defined_at[index] == 0) file.Fail(0, "no entry for index " + std::to_string(index));
  return palette;
}

// ---- Pictures ------------------------------------------------------------------------------

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row by row
};

// Keys are turned into palette indices while the rows are read, so a key's colour line must stand
// above the picture block. The result holds width * height pixels, and never zero, as both sides
// are at least 1.
Picture ReadPicture(const fs::path& path) {
  const SourceFile file(path);
  const auto& lines = file.lines();
  std::map<char, int> legend;
  std::map<char, int> legend_line;
  std::optional<Picture> picture;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    if (IsComment(line.text)) continue;
    const auto words = SplitWords(line.text);
    if (words[0] == "colour") {
      // A key is one byte, so a character that takes several bytes in UTF-8 is refused. '#' is a
      // valid key: it is taken as the second word here, and picture rows skip the comment test.
      if (words.size() < 3 || words[1].size() != 1)
        file.Fail(line, "expected 'colour KEY INDEX' with a one-character key");
      const char key = words[1][0];
      if (legend.contains(key))
        file.Fail(line, std::string("key '") + key + "' was already given on line " +
                            std::to_string(legend_line[key]));
      legend[key] = ParseIntInRange(file, line, words[2], "palette index", 0, 255);
      legend_line[key] = line.number;
      RequireOnlyComment(file, line, words, 3);
    } else if (words[0] == "picture") {
      if (picture) file.Fail(line, "a second picture in one file");
      if (words.size() < 3) file.Fail(line, "expected 'picture WIDTH HEIGHT'");
      RequireOnlyComment(file, line, words, 3);
      Picture p;
      p.width = ParseIntInRange(file, line, words[1], "width", 1, kMaxTileSide);
      p.height = ParseIntInRange(file, line, words[2], "height", 1, kMaxTileSide);
      // As with glyphs, the inner loop moves the outer index along, leaving it on the last row of
      // the picture.
      for (int row = 0; row < p.height; ++row) {
        if (++i >= lines.size())
          file.Fail(static_cast<int>(lines.size()), "picture ends after " + std::to_string(row) +
                                                        " of " + std::to_string(p.height) +
                                                        " rows");
        const Line& art = lines[i];
        if (static_cast<int>(art.text.size()) != p.width)
          file.Fail(art, "picture row must be " + std::to_string(p.width) + " characters, got " +
                             std::to_string(art.text.size()));
        for (const char key : art.text) {
          const auto found = legend.find(key);
          if (found == legend.end())
            file.Fail(art, std::string("key '") + key + "' has no colour line above");
          p.pixels.push_back(static_cast<uint8_t>(found->second));
        }
      }
      // Set only once every row has been accepted; from then on it also marks that a further
      // picture line is an error.
      picture = std::move(p);
    } else {
      file.Fail(line, "expected 'colour' or 'picture', got '" + words[0] + "'");
    }
  }
  if (!picture) file.Fail(0, "no 'picture WIDTH HEIGHT' block");
  return *picture;
}

// ---- Output --------------------------------------------------------------------------------

class ByteWriter {
 public:
  void Byte(uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
  // Low byte first: 458, which is 0x01CA, is written as CA 01.
  void Word(uint16_t value) {
    Byte(static_cast<uint8_t>(value & 0xFF));
    Byte(static_cast<uint8_t>(value >> 8));
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

void WriteFile(const fs::path& path, const std::string& content) {
  // Binary mode keeps the line ends exactly as the content has them; text mode on Windows would
  // turn each "\n" into "\r\n".
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  // Closing comes before the test because buffered data may reach the disk only now, and a failure
  // at that point would otherwise go unnoticed.
  out.close();
  if (!out) throw std::runtime_error(path.string() + ": cannot write the file");
}

// The memory-image header: mark, segment, offset, data length.
void ImageHeader(ByteWriter& out, uint16_t offset, uint16_t length) {
  // The header takes seven bytes, and length counts only what the caller writes after them.
  out.Byte(0xFD);
  out.Word(0);
  out.Word(offset);
  out.Word(length);
}

std::string FontData(const Font& font) {
  std::string text;
  for (int code = kFirstCode; code <= kLastCode; ++code) {
    for (const auto& row : font[code]) {
      for (int column = 0; column < kGlyphWidth; ++column) {
        if (column > 0) text += ',';
        text += row[column] ? '1' : '0';
      }
      text += "\r\n";
    }
  }
  return text;
}

std::string PaletteFile(const Palette& palette) {
  ByteWriter out;
  // Four bytes for each of 256 entries give 1024, which must match the loop below. The zero after
  // blue fills the fourth byte, so entry i starts at byte 7 + 4 * i of the file.
  ImageHeader(out, 0, 4 * 256);
  for (const Rgb& entry : palette) {
    out.Byte(entry.r);
    out.Byte(entry.g);
    out.Byte(entry.b);
    out.Byte(0);
  }
  return out.bytes();
}

std::string TileFile(const Picture& picture) {
  ByteWriter out;
  // The 4 covers the two size words that precede the pixels. A 20 x 20 picture has a length field
  // of 404 and makes a file of 411 bytes.
  ImageHeader(out, kTileOffsetField, static_cast<uint16_t>(picture.width * picture.height + 4));
  // The width is stored times eight, so 20 becomes 160, while the height is stored as it is.
  out.Word(static_cast<uint16_t>(8 * picture.width));
  out.Word(static_cast<uint16_t>(picture.height));
  for (const uint8_t pixel : picture.pixels) out.Byte(pixel);
  return out.bytes();
}

std::string BiosFontFragment(const Font& font) {
  std::string text =
      "// Made by tesselo-mkdata from data/src/font.txt; edit the source, not this file.\n"
      "// Each 6 x 8 glyph sits in an 8 x 8 cell with one blank column on either side.\n"
      "inline constexpr unsigned char kBiosFont[128][8] = {\n";
  // Runs over all 128 codes, including the blank 0 and 127, so the generated table can be indexed
  // by the code itself.
  for (int code = 0; code < 128; ++code) {
    text += "    {";
    for (int row = 0; row < kGlyphHeight; ++row) {
      unsigned bits = 0;
      // Column 0 maps to 0x40 and column 5 to 0x02, which leaves the highest and lowest bits
      // clear. A row "#....#" gives 0x40 | 0x02 = 0x42.
      for (int column = 0; column < kGlyphWidth; ++column)
        if (font[code][row][column]) bits |= 0x40u >> column;
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", bits);
      text += hex;
      if (row + 1 < kGlyphHeight) text += ", ";
    }
    text += "},  // " + std::to_string(code) + "\n";
  }
  text += "};\n";
  return text;
}

void MakeParentDirectory(const fs::path& file) {
  if (file.has_parent_path()) fs::create_directories(file.parent_path());
}

// The font is read before the output is touched, so a mistake in the source leaves an existing
// file as it was.
void WriteBiosFont(const fs::path& src_dir, const fs::path& out_file) {
  const Font font = ReadFont(src_dir);
  MakeParentDirectory(out_file);
  WriteFile(out_file, BiosFontFragment(font));
}

struct PictureTarget {
  // Has no extension, because it names both the source (.txt) and the shipped file (.tsl).
  const char* name;
  bool interface_picture;  // the start-up pictures must be exactly 20 x 20
};

constexpr std::array<PictureTarget, 7> kPictures = {{{"bgpic", true},
                                                     {"tilebutt", true},
                                                     {"tilemove", true},
                                                     {"tilecol", true},
                                                     {"tilesize", true},
                                                     {"tileed1", true},
                                                     {"soon", false}}};

// Output starts only after all the sources have passed. The pictures vector is filled in the order
// of kPictures, and the write loop relies on that to pair each picture with its name by index.
void WriteShipped(const fs::path& src_dir, const fs::path& out_dir) {
  // Read everything first, so a bad source leaves the shipped files untouched.
  const Font font = ReadFont(src_dir);
  const Palette palette = ReadPalette(src_dir);
  std::vector<Picture> pictures;
  for (const PictureTarget& target : kPictures) {
    const fs::path source = src_dir / (std::string(target.name) + ".txt");
    Picture picture = ReadPicture(source);
    // ReadPicture has already refused sides above 20, so this catches the smaller ones that are
    // valid for other pictures.
    if (target.interface_picture &&
        (picture.width != kMaxTileSide || picture.height != kMaxTileSide))
      throw SourceError(source, 0, "an interface picture must be 20 x 20");
    pictures.push_back(std::move(picture));
  }
  fs::create_directories(out_dir);
  WriteFile(out_dir / "fontdata.dat", FontData(font));
  WriteFile(out_dir / "tesselo.pal", PaletteFile(palette));
  for (size_t i = 0; i < kPictures.size(); ++i)
    WriteFile(out_dir / (std::string(kPictures[i].name) + ".tsl"), TileFile(pictures[i]));
}

// Expects the arguments without the program name. After the check args[0] can be only one of the
// two modes, so the else branch below means --shipped.
int Run(const std::vector<std::string>& args) {
  if (args.size() != 3 || (args[0] != "--bios-font" && args[0] != "--shipped")) {
    std::cerr << "usage: tesselo-mkdata --bios-font SRC_DIR OUT_FILE\n"
                 "       tesselo-mkdata --shipped SRC_DIR OUT_DIR\n";
    return 1;
  }
  try {
    if (args[0] == "--bios-font")
      WriteBiosFont(args[1], args[2]);
    else
      WriteShipped(args[1], args[2]);
  } catch (const std::exception& error) {
    // SourceError, the write failures and the errors of std::filesystem all derive from
    // std::exception, so they end here as one line on standard error.
    std::cerr << "tesselo-mkdata: " << error.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace tesselo::mkdata

int main(int argc, char** argv) {
  return tesselo::mkdata::Run(std::vector<std::string>(argv + 1, argv + argc));
}
