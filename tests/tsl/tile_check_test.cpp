// Which files are tile files, which the editor still loads, and what tsl info says of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "tsl/tile.h"
#include "tsl_fixture.h"

namespace tesselo::tsl::test {
namespace {

// Returns a patched copy, so the tile passed in can serve for further rows. A patch that reaches
// past the end lengthens the file, with zeros in any gap.
std::vector<uint8_t> With(std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> values) {
  if (bytes.size() < at + values.size()) bytes.resize(at + values.size());
  std::copy(values.begin(), values.end(), bytes.begin() + static_cast<long>(at));
  return bytes;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

struct Row {
  std::string what;
  std::vector<uint8_t> bytes;
  // Separate from problem, because a file can break the format and still load in the editor.
  bool loads;
  std::string problem;  // "" for a valid file
};

void PrintTo(const Row& row, std::ostream* os) {
  *os << row.what;
}

// Bytes 5 and 6 hold the data length, low byte first, and byte 7 starts the width field, in bits.
// A 16 x 16 tile has 4 + 256 = 260 bytes of data after the 7-byte header, 267 in all; cut to 100
// bytes it keeps 93 of them. Where the length field is changed to 261 or 6, the file is made to
// end exactly there, so the mismatch with the block is the problem reported, not missing or
// trailing bytes.
std::vector<Row> Rows() {
  const std::vector<uint8_t> tile = TileFileBytes(16, 16, PatternPixels(16, 16));
  std::vector<uint8_t> trailing = tile;
  trailing.push_back(0x1A);
  return {
      {"valid 16 x 16", tile, true, ""},
      {"valid 1 x 1", TileFileBytes(1, 1, {9}), true, ""},
      {"valid 20 x 20", TileFileBytes(20, 20, PatternPixels(20, 20)), true, ""},
      {"another mark", With(tile, 0, {0x00}), true, "the first byte is 0x00, not the mark 0xFD"},
      {"six bytes", Cut(tile, 6), false, "only 6 bytes, shorter than the 7-byte header"},
      {"data length 500", With(tile, 5, {0xF4, 0x01}), false,
       "data length 500 is more than 404 bytes"},
      {"data cut short", Cut(tile, 100), false, "the file ends after 93 of its 260 bytes of data"},
      {"21 wide", TileFileBytes(21, 1, PatternPixels(21, 1)), false,
       "the block is 21 pixels wide, not 1 to 20"},
      {"0 high", TileFileBytes(1, 0, {}), false, "the block is 0 pixels high, not 1 to 20"},
      {"no block header", Cut(With(tile, 5, {2, 0}), 9), false,
       "data length 2 is too short for a block header"},
      {"a byte after the data", trailing, true, "1 byte after the data"},
      {"length field beyond the block", With(trailing, 5, {0x05, 0x01}), true,
       "data length 261 does not match a 16 x 16 block (260 bytes)"},
      {"short block data", Cut(With(tile, 5, {0x06, 0x00}), 13), true,
       "data length 6 does not match a 16 x 16 block (260 bytes)"},
      {"width field 84", With(TileFileBytes(10, 1, PatternPixels(10, 1)), 7, {84}), true,
       "width field 84 is no multiple of 8"},
  };
}

class TileCheckTest : public TslTest, public ::testing::WithParamInterface<Row> {};

TEST_P(TileCheckTest, InfoSaysWhatTheFileIs) {
  const Row& r = GetParam();
  dir.Write("t.tsl", r.bytes);
  const TileFileCheck check = CheckTileFile(r.bytes, r.bytes.size());
  EXPECT_EQ(check.loads(), r.loads) << check.load_problem;
  EXPECT_EQ(check.format_problem, r.problem);

  const TslRun run = Run({"info", "t.tsl"});
  // The status follows the format alone: a file that the editor loads despite a problem still
  // gives 1.
  EXPECT_EQ(run.status, r.problem.empty() ? 0 : 1);
  const std::string size = std::to_string(r.bytes.size()) + " bytes, ";
  const std::string verdict =
      r.problem.empty() ? "valid tile file" : "not a tile file: " + r.problem;
  // The name and the verdict are looked for separately because the width and height can stand
  // between them.
  EXPECT_NE(run.out.find("t.tsl: "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(size + verdict), std::string::npos) << run.out;
  // The note belongs only to files that load although they are not valid; it must be absent for
  // valid files and for those that do not load.
  EXPECT_EQ(run.out.find("(the editor loads it)") != std::string::npos,
            r.loads && !r.problem.empty())
      << run.out;
}

INSTANTIATE_TEST_SUITE_P(Files, TileCheckTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           std::string name = info.param.what;
                           for (char& c : name) {
                             // GoogleTest accepts only letters, digits and underscores in test
                             // names, so "valid 16 x 16" becomes "valid_16_x_16". Rows must still
                             // differ after this change. The cast matters because std::isalnum is
                             // undefined for negative values.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

TEST_F(TslTest, InfoReportsEveryFileAndFailsIfAnyIsBad) {
  dir.Write("good.tsl", TileFileBytes(10, 12, PatternPixels(10, 12)));
  dir.Write("bad.tsl", std::vector<uint8_t>{1, 2, 3});
  // soon.tsl is not written to the scratch directory, so it is found in the data directory. The
  // missing file is reported on stderr and does not stop the files after it.
  const TslRun run = Run({"info", "good.tsl", "missing.tsl", "bad.tsl", "soon.tsl"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "good.tsl: 10 x 12, 131 bytes, valid tile file\n"
            "bad.tsl: 3 bytes, not a tile file: only 3 bytes, shorter than the 7-byte header\n"
            "soon.tsl: 16 x 16, 267 bytes, valid tile file\n");
  EXPECT_EQ(run.err, "tsl: missing.tsl: no such file\n");
  EXPECT_EQ(Run({"info", "good.tsl", "soon.tsl"}).status, 0);
}

TEST(TileFileTest, LoadedTileIsWhatTheEditorShows) {
  // A width field of 92 bits is taken as 12 pixels; data that stops early leaves pixels 0.
  std::vector<uint8_t> bytes = TileFileBytes(12, 2, PatternPixels(12, 2));
  bytes[7] = 92;
  // Keeps the 11 bytes of headers and five pixels. The length field then has to say 4 + 5 = 9, or
  // the file would be refused as cut short; its high byte is already 0.
  bytes.resize(11 + 5);
  bytes[5] = 9;
  const TileFileCheck check = CheckTileFile(bytes, bytes.size());
  ASSERT_TRUE(check.loads()) << check.load_problem;
  EXPECT_EQ(check.tile.width, 12);
  EXPECT_EQ(check.tile.height, 2);
  std::vector<uint8_t> expected(24, 0);
  std::copy_n(PatternPixels(12, 2).begin(), 5, expected.begin());
  EXPECT_EQ(check.tile.pixels, expected);
}

TEST(TileFileTest, EncodesTheEditorsLayout) {
  // Unequal sides and six different pixels make a swapped width and height, or a wrong pixel
  // order, show.
  Tile tile{3, 2, {1, 2, 3, 4, 5, 6}};
  EXPECT_EQ(EncodeTileFile(tile), TileFileBytes(3, 2, {1, 2, 3, 4, 5, 6}));
}

}  // namespace
}  // namespace tesselo::tsl::test
