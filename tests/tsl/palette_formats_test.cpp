// tsl palette: each format read back by a reader of its own gives the colours the screen
// shows for the palette file.
#include "tsl/palette_formats.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dac_level.h"
#include "tsl/png_codec.h"
#include "tsl_fixture.h"

namespace tesselo::tsl::test {
namespace {

using Colours = std::vector<Rgb>;

// Every level 0 to 63 in each channel, in different entries, and bytes above 63 (only their
// low six bits count).
std::vector<std::vector<uint8_t>> TestEntries() {
  std::vector<std::vector<uint8_t>> entries;
  for (int i = 0; i < 256; ++i) {
    // The factors 7 and 13 are odd, so 64 entries in a row go through all 64 levels in a different
    // order for each channel. From entry 200 on, blue has bit 6 set: entry 200 holds 64 + 8 = 72,
    // which must show as level 8.
    entries.push_back({static_cast<uint8_t>(i % 64), static_cast<uint8_t>((i * 7 + 3) % 64),
                       static_cast<uint8_t>(i < 200 ? (i * 13) % 64 : 64 + i % 64)});
  }
  return entries;
}

// What the screen shows for each entry.
Colours ScreenColours() {
  Colours colours;
  for (const std::vector<uint8_t>& e : TestEntries()) {
    // The bytes go in unmasked, so the expected colour for a value such as 72 rests on
    // DacLevelTo8Bit dropping the high bits.
    colours.push_back(Rgb{platform::DacLevelTo8Bit(e[0]), platform::DacLevelTo8Bit(e[1]),
                          platform::DacLevelTo8Bit(e[2])});
  }
  return colours;
}

std::vector<std::string> LinesOf(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Each pass cuts one line off without its end and moves start past that end. After the last one
  // start must equal the size of the text; anything left over is reported and not returned as a
  // line.
  for (size_t at = text.find(end); at != std::string::npos; at = text.find(end, start)) {
    lines.push_back(text.substr(start, at - start));
    start = at + end.size();
  }
  EXPECT_EQ(start, text.size()) << "the last line has no line end";
  return lines;
}

Rgb Levels(const std::string& text) {
  std::istringstream in(text);
  // Read as int, because >> into a uint8_t would take a single character. A number that is never
  // reached stays -1 and fails the range check too: "12 x" stops at the second and leaves b at -1.
  // Whatever follows the third number is ignored, such as the name in a GIMP line.
  int r = -1, g = -1, b = -1;
  in >> r >> g >> b;
  EXPECT_TRUE(in) << "\"" << text << "\"";
  EXPECT_TRUE(r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255) << text;
  return Rgb{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

// GIMP: a "GIMP Palette" line, then header lines of "Key: value" or "#" comments, then
// "R G B<whitespace>name" lines.
Colours ReadGimp(const std::string& text) {
  const std::vector<std::string> lines = LinesOf(text, "\n");
  Colours colours;
  EXPECT_EQ(lines.at(0), "GIMP Palette");
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line[0] == '#' || line.find(": ") != std::string::npos) {
      EXPECT_TRUE(colours.empty()) << "a header line among the colours: " << line;
      continue;
    }
    colours.push_back(Levels(line));
    const size_t tab = line.find('\t');
    // Three numbers padded to three characters with a blank between them take 3 + 1 + 3 + 1 + 3 =
    // 11. If the tab is missing, npos + 1 wraps to 0 below, so the whole line is compared and the
    // check fails without an exception.
    EXPECT_EQ(tab, 11u) << line;
    EXPECT_EQ(line.substr(tab + 1), "Index " + std::to_string(colours.size() - 1));
  }
  return colours;
}

// JASC-PAL: the mark, the version, the count, then one "R G B" line each, CR LF throughout.
Colours ReadJasc(const std::string& text) {
  const std::vector<std::string> lines = LinesOf(text, "\r\n");
  EXPECT_EQ(lines.at(0), "JASC-PAL");
  EXPECT_EQ(lines.at(1), "0100");
  // Three lines come before the colours, so a full palette has 259 lines and a count of 256.
  EXPECT_EQ(std::stoul(lines.at(2)), lines.size() - 3);
  Colours colours;
  for (size_t i = 3; i < lines.size(); ++i) colours.push_back(Levels(lines[i]));
  return colours;
}

Colours ReadHex(const std::string& text) {
  Colours colours;
  for (const std::string& line : LinesOf(text, "\n")) {
    EXPECT_EQ(line.size(), 6u) << line;
    EXPECT_EQ(line.find_first_not_of("0123456789abcdef"), std::string::npos) << line;
    const unsigned long v = std::stoul(line, nullptr, 16);
    // The casts keep the low eight bits of each shift: for "0a0b0c", v >> 8 is 0x0a0b and gives
    // green 0x0b.
    colours.push_back(
        Rgb{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
  }
  return colours;
}

// The swatch: 16 x 16 pixels, colour i at (i mod 16, i / 16), indexed with the palette.
Colours ReadSwatch(const std::string& bytes) {
  const Picture picture =
      DecodePng(std::vector<uint8_t>(bytes.begin(), bytes.end()), "swatch.png", 16);
  EXPECT_EQ(picture.width, 16);
  EXPECT_EQ(picture.height, 16);
  EXPECT_TRUE(picture.indexed);
  Colours colours;
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    const Rgba& p = picture.pixels[i];
    EXPECT_EQ(p.a, 255);
    // The colours alone could not show this, since entries repeat: 0 and 64 both hold levels 0, 3,
    // 0. The index tells them apart, pixel 17 at (1, 1) being entry 17.
    EXPECT_EQ(picture.indices[i], i) << "pixel " << i;
    colours.push_back(Rgb{p.r, p.g, p.b});
  }
  return colours;
}

struct FormatCase {
  std::string what;
  std::vector<std::string> args;  // after "palette --palette test.pal"
  std::string file;               // where it is written; "" for standard output
  std::function<Colours(const std::string&)> read;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << c.what;
}

class PaletteFormatTest : public TslTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(PaletteFormatTest, ReadsBackAsTheScreenShowsThePalette) {
  const FormatCase& c = GetParam();
  std::vector<uint8_t> pal = PaletteFileBytes(TestEntries());
  // The entries start at byte 7 and take four bytes each, so the fourth byte of entry 2 is at 7 +
  // 8 + 3 = 18. Filling it with changing values makes a colour read from the wrong offset show up.
  for (size_t e = 0; e < 256; ++e) pal[7 + 4 * e + 3] = static_cast<uint8_t>(e);  // unused byte
  dir.Write("test.pal", pal);
  std::vector<std::string> args = {"palette", "--palette", "test.pal"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const TslRun run = Run(args);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::string written = run.out;
  if (!c.file.empty()) {
    EXPECT_EQ(run.out, "");
    const std::vector<uint8_t> bytes = dir.Read(c.file);
    written.assign(bytes.begin(), bytes.end());
  }
  const Colours colours = c.read(written);
  EXPECT_EQ(colours.size(), 256u);
  const Colours expected = ScreenColours();
  // The size check above does not stop the test, so the bound keeps the loop inside both vectors
  // when there are too few or too many colours.
  for (size_t i = 0; i < std::min<size_t>(colours.size(), 256); ++i) {
    ASSERT_EQ(colours[i], expected[i]) << "entry " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PaletteFormatTest,
    ::testing::Values(FormatCase{"gimp_by_default", {}, "", ReadGimp},
                      FormatCase{
                          "gimp_named", {"--format", "gpl", "-o", "t.gpl"}, "t.gpl", ReadGimp},
                      FormatCase{"gimp_by_ending", {"-o", "T.GPL"}, "T.GPL", ReadGimp},
                      FormatCase{"jasc", {"--format", "jasc"}, "", ReadJasc},
                      FormatCase{"jasc_by_ending", {"-o", "paint.pal"}, "paint.pal", ReadJasc},
                      FormatCase{"hex", {"--format=hex"}, "", ReadHex},
                      FormatCase{"hex_file", {"-o", "lospec.hex"}, "lospec.hex", ReadHex},
                      FormatCase{"png", {"--format", "png", "-o", "sw.png"}, "sw.png", ReadSwatch},
                      FormatCase{"png_by_ending", {"-o", "sw.png"}, "sw.png", ReadSwatch}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.what; });

TEST_F(TslTest, PaletteTakesTheShippedPaletteByDefault) {
  const TslRun run = Run({"palette", "--format", "hex"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Colours colours = ReadHex(run.out);
  const Palette palette = ReadPalette(files, {});
  ASSERT_EQ(colours.size(), 256u);
  for (size_t i = 0; i < 256; ++i) EXPECT_EQ(colours[i], palette[i]) << "entry " << i;
  // Searching backwards from position 0 can match only at the start, so this asks whether the
  // output begins with these two lines.
  EXPECT_EQ(Run({"palette"}).out.rfind("GIMP Palette\nName: tesselo\n", 0), 0u);
}

}  // namespace
}  // namespace tesselo::tsl::test
