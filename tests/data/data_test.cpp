// The shipped data files: they must be exactly what tesselo-mkdata makes from data/src, keep the
// layouts the program reads, and keep the fixed interface colours readable.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace tesselo::data {
namespace {

namespace fs = std::filesystem;

// Both paths hang on a build-time macro, so the tests do not depend on the directory they are
// started from.
const fs::path kSourceDir = fs::path(TESSELO_SOURCE_DIR) / "data" / "src";
const fs::path kShippedDir = fs::path(TESSELO_SOURCE_DIR) / "data";

// The byte-for-byte comparison walks this list, so a new shipped file is compared only once it is
// added here.
const std::vector<std::string> kShippedFiles = {"fontdata.dat", "tesselo.pal",  "bgpic.tsl",
                                                "tilebutt.tsl", "tilemove.tsl", "tilecol.tsl",
                                                "tilesize.tsl", "tileed1.tsl",  "soon.tsl"};
const std::vector<std::string> kButtonPictures = {"tilebutt.tsl", "tilemove.tsl", "tilecol.tsl",
                                                  "tilesize.tsl", "tileed1.tsl"};
// The button pictures and the background, which must all be 20 x 20. soon.tsl is left out because
// its size may vary; StartTile checks it.
const std::vector<std::string> kInterfacePictures = {"bgpic.tsl",   "tilebutt.tsl", "tilemove.tsl",
                                                     "tilecol.tsl", "tilesize.tsl", "tileed1.tsl"};

// A file that cannot be opened reads as an empty string rather than an error, so callers must
// check the size or emptiness before they trust a comparison.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// at() throws on a short file instead of reading past its end, and the cast keeps a byte such as
// 0xFD from turning negative where char is signed.
uint8_t Byte(const std::string& bytes, size_t at) {
  return static_cast<uint8_t>(bytes.at(at));
}
// Low byte first: 0xCA followed by 0x01 gives 458.
int Word(const std::string& bytes, size_t at) {
  return Byte(bytes, at) | Byte(bytes, at + 1) << 8;
}

// The process id keeps test processes that run at the same time apart. Anything left under the
// same name is removed first, so the directory starts empty.
fs::path MakeTempDir(const std::string& tag) {
  const fs::path dir =
      fs::temp_directory_path() / ("tesselo-data-" + tag + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// `status` is the tool's exit code, or -1 when it did not exit normally; `errors` is all it wrote
// to stderr.
struct ToolRun {
  int status;
  std::string errors;
};

// Creates only the parent of `out`, never `out` itself, so a test can tell from its existence
// whether the tool wrote anything. The stderr file lies beside `out` for the same reason and is
// deleted once read.
ToolRun RunMkdata(const std::string& mode, const fs::path& src, const fs::path& out) {
  fs::create_directories(out.parent_path());
  const fs::path errors = out.parent_path() / (out.filename().string() + ".stderr");
  // The single quotes let paths with spaces through the shell.
  const std::string command = "'" + std::string(TESSELO_MKDATA) + "' " + mode + " '" +
                              src.string() + "' '" + out.string() + "' 2>'" + errors.string() + "'";
  const int raw = std::system(command.c_str());
  // system() returns a wait status, not an exit code, so it has to be unpacked with the wait
  // macros.
  ToolRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(errors)};
  fs::remove(errors);
  return run;
}

// ---- Regenerated files ---------------------------------------------------------------------

class RegeneratedData : public ::testing::Test {
 protected:
  // The tool runs once for the whole suite. Its result is only stored here, and the test that uses
  // the files asserts the status first.
  static void SetUpTestSuite() {
    out_ = MakeTempDir("regen") / "out";
    run_ = RunMkdata("--shipped", kSourceDir, out_);
  }
  // Removing the parent also clears the gen directory that the font test creates next to `out`.
  static void TearDownTestSuite() { fs::remove_all(out_.parent_path()); }

  static inline fs::path out_;
  static inline ToolRun run_;
};

TEST_F(RegeneratedData, EveryShippedFileMatchesItsSourceByteForByte) {
  ASSERT_EQ(run_.status, 0) << run_.errors;
  for (const std::string& name : kShippedFiles) {
    SCOPED_TRACE(name);
    const std::string made = ReadAll(out_ / name);
    // Without this check, a file missing on both sides would read as two empty strings and pass.
    ASSERT_FALSE(made.empty());
    // Comparing inside EXPECT_TRUE keeps whole binary files out of the failure message.
    EXPECT_TRUE(made == ReadAll(kShippedDir / name))
        << "data/" << name << " is stale: run tesselo-mkdata --shipped data/src data";
  }
}

TEST_F(RegeneratedData, BiosFontHoldsEachGlyphBetweenBlankSideColumns) {
  const fs::path fragment = out_.parent_path() / "gen" / "bios_font.inc";
  const ToolRun run = RunMkdata("--bios-font", kSourceDir, fragment);
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string text = ReadAll(fragment);
  EXPECT_NE(text.find("inline constexpr unsigned char kBiosFont[128][8] = {"), std::string::npos);

  // Rebuild the rows of code 'A' from fontdata.dat and find them in the fragment.
  const std::string font = ReadAll(kShippedDir / "fontdata.dat");
  // Collects the digits and skips every separator, which works because each number is a single 0
  // or 1. The expected 6048 is 126 codes of 8 rows by 6 columns.
  std::vector<int> bits;
  for (const char c : font)
    if (c == '0' || c == '1') bits.push_back(c - '0');
  ASSERT_EQ(bits.size(), 6048u);
  std::string row_a = "{";
  for (int row = 0; row < 8; ++row) {
    int value = 0;
    // Code 1 comes first, so 'A' starts at 48 * 64 = 3072. Column 0 goes to bit 6 and column 5 to
    // bit 1, which leaves bits 7 and 0 blank: the row 0 1 1 1 0 0 becomes 0x38.
    for (int column = 0; column < 6; ++column)
      value |= bits[48 * ('A' - 1) + 6 * row + column] << (6 - column);
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", value);
    row_a += std::string(row ? ", " : "") + hex;
  }
  EXPECT_NE(text.find(row_a + "},  // 65\n"), std::string::npos) << row_a;
  // fontdata.dat covers codes 1 to 126 only, so rows 0 and 127 of the 128-row table must be blank.
  EXPECT_NE(text.find("{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // 0\n"),
            std::string::npos);
  EXPECT_NE(text.find("{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // 127\n"),
            std::string::npos);
}

// ---- Font ----------------------------------------------------------------------------------

class FontFile : public ::testing::Test {
 protected:
  // Commas and carriage returns become spaces so that >> splits the numbers. They stay strings, so
  // an item such as "2" or "01" reaches the test unchanged and fails there.
  void SetUp() override {
    std::string text = ReadAll(kShippedDir / "fontdata.dat");
    for (char& c : text)
      if (c == ',' || c == '\r') c = ' ';
    std::istringstream in(text);
    for (std::string item; in >> item;) items_.push_back(item);
  }
  // Glyph cell (row 1..8, column 1..6) of a code 1..126.
  bool Ink(int code, int row, int column) const {
    // The index is not checked, so each test asserts the count of 6048 before calling this.
    // Ink('A', 1, 1) reads item 3072.
    return items_[48 * (code - 1) + 6 * (row - 1) + (column - 1)] == "1";
  }

  std::vector<std::string> items_;
};

TEST_F(FontFile, Holds6048NumbersEachZeroOrOne) {
  ASSERT_EQ(items_.size(), 6048u);
  for (size_t i = 0; i < items_.size(); ++i)
    ASSERT_TRUE(items_[i] == "0" || items_[i] == "1") << "number " << i + 1 << ": " << items_[i];
}

TEST_F(FontFile, PrintableGlyphsKeepTheSpacingColumnAndLettersTheSpacingRow) {
  ASSERT_EQ(items_.size(), 6048u);
  for (int code = 32; code <= 126; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    for (int row = 1; row <= 8; ++row) EXPECT_FALSE(Ink(code, row, 6)) << "row " << row;
  }
  // Lines of text sit 8 pixels apart; only descenders may use the bottom row.
  const std::string no_descender = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefhiklmnorstuvwxz0123456789!?.:";
  // The list leaves out g, j, p, q and y, whose tails may reach row 8.
  for (const char c : no_descender) {
    SCOPED_TRACE(std::string("character ") + c);
    for (int column = 1; column <= 6; ++column) EXPECT_FALSE(Ink(c, 8, column));
  }
  // Starts at 33 because the space, code 32, rightly draws nothing.
  for (int code = 33; code <= 126; ++code) {
    bool any = false;
    // Unfolds i into row and column: i = 7 is row 2, column 2.
    for (int i = 0; i < 48; ++i) any = any || Ink(code, 1 + i / 6, 1 + i % 6);
    EXPECT_TRUE(any) << "code " << code << " draws nothing";
  }
}

// ---- Palette -------------------------------------------------------------------------------

struct Rgb {
  int r, g, b;
};

class PaletteFile : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes_ = ReadAll(kShippedDir / "tesselo.pal");
    // A file of the wrong size leaves every entry black. The tests assert 1031 (7 header bytes and
    // 256 entries of 4) before they look at colours.
    if (bytes_.size() != 1031) return;
    // Only the first three bytes of each 4-byte entry are used. Entry 54 sits at bytes 223 to 225.
    for (int c = 0; c < 256; ++c)
      entries_[c] = {Byte(bytes_, 7 + 4 * c), Byte(bytes_, 8 + 4 * c), Byte(bytes_, 9 + 4 * c)};
  }
  // Perceived brightness 0..1 of a 6-bit entry.
  double Luma(int c) const {
    // The weights add up to 1, so an entry of 63, 63, 63 gives exactly 1.0.
    return (0.299 * entries_[c].r + 0.587 * entries_[c].g + 0.114 * entries_[c].b) / 63.0;
  }
  // Straight-line distance in 6-bit levels: black to white is about 109, which gives the scale for
  // the thresholds below.
  double Distance(int a, int b) const {
    const Rgb& x = entries_[a];
    const Rgb& y = entries_[b];
    return std::sqrt((x.r - y.r) * (x.r - y.r) + (x.g - y.g) * (x.g - y.g) +
                     (x.b - y.b) * (x.b - y.b));
  }

  std::string bytes_;
  std::array<Rgb, 256> entries_{};
};

TEST_F(PaletteFile, IsAnImageOf256EntriesWithSixBitLevels) {
  ASSERT_EQ(bytes_.size(), 1031u);
  EXPECT_EQ(Byte(bytes_, 0), 0xFD);
  // The length field counts the data alone: 256 * 4 = 1024, without the 7-byte header.
  EXPECT_EQ(Word(bytes_, 5), 1024);
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE("entry " + std::to_string(c));
    for (int k = 0; k < 3; ++k) EXPECT_LE(Byte(bytes_, 7 + 4 * c + k), 63);
  }
}

// Palette entries `first` to `last`, both included, that draw one kind of text, and the entries it
// may be drawn on.
struct TextRun {
  const char* what;
  int first, last;
  std::vector<int> grounds;
};

TEST_F(PaletteFile, EveryTextRunStandsOutFromWhatItIsDrawnOn) {
  ASSERT_EQ(bytes_.size(), 1031u);
  const std::vector<TextRun> runs = {
      {"menus, boxes, bar and highlight", 23, 31, {54, 55, 57}},
      {"welcome NOTE lines", 41, 48, {54}},
      {"welcome key prompt", 71, 78, {54}},
      {"welcome credit", 166, 173, {54}},
  };
  for (const TextRun& run : runs) {
    for (const int ground : run.grounds) {
      for (int c = run.first; c <= run.last; ++c) {
        SCOPED_TRACE(std::string(run.what) + ": colour " + std::to_string(c) + " on " +
                     std::to_string(ground));
        // The difference is absolute, so text may be lighter or darker than its ground. Every
        // colour of the run must pass on every ground, not just the average.
        EXPECT_GE(std::abs(Luma(c) - Luma(ground)), 0.25);
      }
    }
  }
}

// Entries 29 and 24 are also the frame values the button picture test expects, so changing either
// index means changing both tests.
TEST_F(PaletteFile, FixedInterfaceColoursKeepTheirRoles) {
  ASSERT_EQ(bytes_.size(), 1031u);
  // Raised boxes: light edge above the face, dark edge below it.
  EXPECT_GT(Luma(60), Luma(54));
  EXPECT_LT(Luma(51), Luma(54));
  // The chosen tool's frame and the two sides of the button bevel.
  EXPECT_GT(Luma(29), Luma(24) + 0.15);
  // The tile outline must not be mistaken for a grid line, nor grid lines for empty cells.
  EXPECT_GT(Distance(26, 21), 30.0);
  EXPECT_GT(Distance(21, 0), 10.0);
  EXPECT_GT(Distance(57, 54), 12.0);  // the highlight bar shows on the menu face
  EXPECT_GT(Distance(56, 54), 6.0);   // separators show on the menu face
  // A grey of 60 passes at 60 / 63 = 0.952, while 59 gives 0.937 and fails.
  EXPECT_GT(Luma(15), 0.95);          // white entry text
  // The mask colour must not be confused with the colours next to it.
  EXPECT_GT(Distance(255, 254), 40.0);
  EXPECT_GT(Distance(255, 0), 40.0);
}

// ---- Pictures ------------------------------------------------------------------------------

class InterfacePicture : public ::testing::TestWithParam<std::string> {};

TEST_P(InterfacePicture, IsATwentyByTwentyTileFile) {
  const std::string bytes = ReadAll(kShippedDir / GetParam());
  // 411 is the 7-byte image header, the 4-byte block header and 400 pixels.
  ASSERT_EQ(bytes.size(), 411u);
  // Bytes 3 to 10 as low-first words: offset 458, length 404, width 160 bits (8 * 20) and height
  // 20. Bytes 1 and 2, between the mark and these, are not checked.
  const std::array<uint8_t, 8> header = {0xCA, 0x01, 0x94, 0x01, 0xA0, 0x00, 0x14, 0x00};
  EXPECT_EQ(Byte(bytes, 0), 0xFD);
  for (size_t i = 0; i < header.size(); ++i) EXPECT_EQ(Byte(bytes, 3 + i), header[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Shipped, InterfacePicture, ::testing::ValuesIn(kInterfacePictures),
                         [](const auto& info) {
                           // GoogleTest allows no dot in a parameter name, so the extension is cut
                           // off.
                           return info.param.substr(0, info.param.find('.'));
                         });

TEST(ButtonPictures, EveryCellEdgeHoldsTheRaisedFrameOrIsFlat) {
  for (const std::string& name : kButtonPictures) {
    const std::string bytes = ReadAll(kShippedDir / name);
    ASSERT_EQ(bytes.size(), 411u) << name;
    // Pixels start at byte 11, after both headers, 20 to a row.
    const auto pixel = [&](int x, int y) { return Byte(bytes, 11 + 20 * y + x); };
    for (int cell = 0; cell < 4; ++cell) {
      SCOPED_TRACE(name + " cell " + std::to_string(cell + 1));
      // Cells are 10 x 10, two across and two down, so cell 3 starts at (10, 10).
      const int x0 = 10 * (cell % 2);
      const int y0 = 10 * (cell / 2);
      // The top-left pixel alone decides which rule applies to the cell.
      const bool framed = pixel(x0, y0) == 29;
      for (int k = 0; k < 10; ++k) {
        if (framed) {
          // The light top and left edges stop at k = 8. The corners at k = 9 belong to the dark
          // right and bottom edges, and the four checks agree on that.
          EXPECT_EQ(pixel(x0 + k, y0), k < 9 ? 29 : 24);
          EXPECT_EQ(pixel(x0, y0 + k), k < 9 ? 29 : 24);
          EXPECT_EQ(pixel(x0 + 9, y0 + k), 24);
          EXPECT_EQ(pixel(x0 + k, y0 + 9), 24);
        } else {
          // A cell without a tool stays one flat colour.
          for (int j = 0; j < 10; ++j) EXPECT_EQ(pixel(x0 + k, y0 + j), pixel(x0, y0));
        }
      }
    }
  }
}

TEST(StartTile, IsAValidTileFile) {
  const std::string bytes = ReadAll(kShippedDir / "soon.tsl");
  // 11 header bytes and at least one pixel, so the reads below stay inside the file.
  ASSERT_GE(bytes.size(), 12u);
  EXPECT_EQ(Byte(bytes, 0), 0xFD);
  EXPECT_EQ(Word(bytes, 3), 458);
  const int width_bits = Word(bytes, 7);
  const int height = Word(bytes, 9);
  EXPECT_EQ(width_bits % 8, 0);
  const int width = width_bits / 8;
  EXPECT_GE(width, 1);
  EXPECT_LE(width, 20);
  EXPECT_GE(height, 1);
  EXPECT_LE(height, 20);
  // Together with the next check this ties both the length field and the file size to the
  // dimensions, which rules out missing and trailing bytes alike.
  EXPECT_EQ(Word(bytes, 5), width * height + 4);
  EXPECT_EQ(bytes.size(), static_cast<size_t>(11 + width * height));
}

// ---- Malformed sources ---------------------------------------------------------------------

struct Corruption {
  // Serves both as the test's name and as part of its temporary directory, so it must be unique
  // and fit for both.
  const char* name;
  const char* file;
  const char* bad_line;  // replaces the first line that starts with `match`
  const char* match;
  // A piece of the text the tool must print, not the whole message.
  const char* message;
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const Corruption& c, std::ostream* os) {
  *os << c.name;
}

class MalformedSource : public ::testing::TestWithParam<Corruption> {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir(GetParam().name);
    // Each case damages its own copy, so the real sources stay as they are. Without the recursive
    // option only files directly in the directory are copied.
    fs::copy(kSourceDir, dir_ / "src");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Replaces the first line starting with `match`; returns its 1-based number.
  int Corrupt(const Corruption& c) {
    const fs::path path = dir_ / "src" / c.file;
    std::istringstream in(ReadAll(path));
    std::string out;
    // `hit` stays 0 when no line matches, which the test takes as a case that no longer fits its
    // source.
    int number = 0, hit = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      // rfind with position 0 tests only for a prefix, and the check on `hit` leaves later
      // matching lines alone.
      if (hit == 0 && line.rfind(c.match, 0) == 0) {
        hit = number;
        line = c.bad_line;
      }
      // getline drops the newline, so one is put back after every line and the line numbers stay
      // the same.
      out += line + "\n";
    }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // tool reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << out;
    return hit;
  }

  fs::path dir_;
};

TEST_P(MalformedSource, IsRejectedWithFileAndLine) {
  const Corruption& c = GetParam();
  const int line = Corrupt(c);
  ASSERT_GT(line, 0) << "no line starts with " << c.match;
  const ToolRun run = RunMkdata("--shipped", dir_ / "src", dir_ / "out");
  EXPECT_EQ(run.status, 1);
  // The expected position looks like "font.txt:12: ", with the number Corrupt returned, so an
  // error reported on a neighbouring line fails.
  EXPECT_NE(run.errors.find(std::string(c.file) + ":" + std::to_string(line) + ": "),
            std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
  // RunMkdata creates only the parent directory, so an existing `out` can only come from the tool.
  EXPECT_FALSE(fs::exists(dir_ / "out")) << "a bad source must not write any file";
}

// Each case gives the name, the file, the replacement line, the prefix to look for and the
// expected message. ShortGlyphRow, for instance, swaps the first font line starting with "##.##."
// for one of 5 characters.
INSTANTIATE_TEST_SUITE_P(
    Sources, MalformedSource,
    ::testing::Values(
        Corruption{"ShortGlyphRow", "font.txt", "##..#", "##.##.", "6 characters"},
        Corruption{"StrayGlyphInk", "font.txt", "..x...", "..#...", "only '#' and '.'"},
        Corruption{"WrongLabel", "font.txt", "char 65 'B'", "char 65", "does not match"},
        Corruption{"DuplicateCode", "font.txt", "char 1 again", "char 2", "already defined"},
        Corruption{"LevelTooHigh", "palette.txt", " 54: 10 64 17", " 54:", "outside 0..63"},
        Corruption{"MissingLevel", "palette.txt", " 54: 10 11", " 54:", "three levels"},
        Corruption{"UnknownKey", "tilebutt.txt", "LLLLLLLLLDLLLLLLLLL?", "LLLLLLLLLD",
                   "no colour line"},
        Corruption{"BadIndex", "soon.txt", "colour s 256", "colour s", "outside 0..255"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tesselo::data
