// tsl slice: a sheet of tiles cut back into the very tile files, with names that fit the
// editor, and never over a file that is there.
#include "tsl/slice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "support/faulty_files.h"
#include "tsl/palette.h"
#include "tsl/png_codec.h"
#include "tsl_fixture.h"

namespace tesselo::tsl::test {
namespace {

// A tile of its own for each place, so a tile cut from the wrong cell shows.
std::vector<uint8_t> CellPixels(int w, int h, int cell) {
  std::vector<uint8_t> pixels;
  // Byte values wrap at 256. Both factors are odd, so the first 256 pixels of a tile all differ
  // and so do the first pixels of up to 256 cells: cells 0, 1, 2 and 3 start with 5, 106, 207 and
  // 52.
  for (int i = 0; i < w * h; ++i) pixels.push_back(static_cast<uint8_t>(i * 37 + cell * 101 + 5));
  return pixels;
}

// The tiles laid edge to edge, `columns` a row, as an indexed PNG in the palette's colours.
std::vector<uint8_t> GridPng(int w, int h, int columns, int rows, const Palette& palette) {
  const int width = w * columns;
  std::vector<uint8_t> indices(static_cast<size_t>(width * h * rows));
  for (int cell = 0; cell < columns * rows; ++cell) {
    const std::vector<uint8_t> pixels = CellPixels(w, h, cell);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Cells run left to right, then down: with 4 columns of 16 x 16 tiles, cell 5 is column 1,
        // row 1, and its first pixel lands at (16, 16).
        const int px = (cell % columns) * w + x;
        const int py = (cell / columns) * h + y;
        indices[static_cast<size_t>(py * width + px)] = pixels[static_cast<size_t>(y * w + x)];
      }
    }
  }
  return EncodeIndexedPng(width, h * rows, indices, palette, std::nullopt);
}

// One grid to slice. The size of names is taken as the number of tiles, so it must hold columns x
// rows entries, in cell order.
struct Sheet {
  std::string what;
  int w, h, columns, rows;
  std::vector<std::string> names;  // the files written, in order
};

void PrintTo(const Sheet& s, std::ostream* os) {
  *os << s.what;
}

class SliceRoundTripTest : public TslTest, public ::testing::WithParamInterface<Sheet> {};

TEST_P(SliceRoundTripTest, GivesBackEveryTileByteForByte) {
  const Sheet& s = GetParam();
  // Uses the palette the command finds for itself; with the same colours on both sides the indices
  // can come through unchanged.
  dir.Write("sprites.png", GridPng(s.w, s.h, s.columns, s.rows, ReadPalette(files, {})));
  const TslRun run =
      Run({"slice", "sprites.png", "--size", std::to_string(s.w) + "x" + std::to_string(s.h)});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string listed;
  for (const std::string& name : s.names) listed += name + "\n";
  EXPECT_EQ(run.out, listed);
  EXPECT_EQ(run.err, "");
  for (size_t cell = 0; cell < s.names.size(); ++cell) {
    SCOPED_TRACE(s.names[cell]);
    EXPECT_EQ(dir.Read(s.names[cell]),
              TileFileBytes(s.w, s.h, CellPixels(s.w, s.h, static_cast<int>(cell))));
  }
  // The one extra file is sprites.png, so no stray or temporary file is left.
  EXPECT_EQ(dir.List().size(), s.names.size() + 1);
}

std::vector<std::string> Numbered(const std::string& prefix, int count, int digits) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) {
    std::string number = std::to_string(i);
    // digits must be at least the length of number, since the difference is unsigned and would
    // wrap to a huge count. With digits 2, 3 becomes 03 and 12 gets no zero.
    names.push_back(prefix + std::string(digits - number.size(), '0') + number + ".tsl");
  }
  return names;
}

// Prefix and digits fill at most eight characters: sprites has seven, which leaves room for one
// digit, so 4 or 6 tiles keep it whole, while 11 or 12 need two digits and cut it to sprite.
INSTANTIATE_TEST_SUITE_P(
    Sheets, SliceRoundTripTest,
    ::testing::Values(Sheet{"one_tile", 16, 16, 1, 1, {"sprites1.tsl"}},
                      Sheet{"pixels_3_by_2", 1, 1, 3, 2, Numbered("sprites", 6, 1)},
                      Sheet{"four_by_three", 16, 16, 4, 3, Numbered("sprite", 12, 2)},
                      Sheet{"largest_tiles", 20, 20, 2, 2, Numbered("sprites", 4, 1)},
                      Sheet{"narrow_tiles_in_a_row", 7, 5, 11, 1, Numbered("sprite", 11, 2)}),
    [](const ::testing::TestParamInfo<Sheet>& info) { return info.param.what; });

TEST(SliceNamesTest, EveryNameFitsEightCharacters) {
  struct Row {
    std::string picture;
    int count;
    std::string first, last;
  };
  // The prefix gets what the digits leave: 120 tiles take three, so five letters of Walking
  // remain. A name without a usable character becomes tile. The underscore appears only with one
  // digit, because com1 is a port and com01 is not; con1 and nul1 are no devices either, although
  // con and nul are.
  for (const Row& r : std::vector<Row>{{"hero.png", 9, "hero1", "hero9"},
                                       {"hero.png", 10, "hero01", "hero10"},
                                       {"art/Walking Man.v2.png", 120, "Walki001", "Walki120"},
                                       {"sprites.png", 9999, "spri0001", "spri9999"},
                                       {"+++.png", 3, "tile1", "tile3"},
                                       {"a_b-c.png", 2, "a_b-c1", "a_b-c2"},
                                       // Names DOS and Windows take for devices get a '_'.
                                       {"com.png", 4, "com_1", "com_4"},
                                       {"LPT.png", 9, "LPT_1", "LPT_9"},
                                       {"art/Com.v2.png", 1, "Com_1", "Com_1"},
                                       {"com.png", 10, "com01", "com10"},
                                       {"con.png", 2, "con1", "con2"},
                                       {"nul.png", 1, "nul1", "nul1"}}) {
    SCOPED_TRACE(r.picture + " " + std::to_string(r.count));
    const int digits = NumberDigits(r.count);
    const std::string prefix = DefaultSlicePrefix(r.picture, r.count);
    // SliceName takes the place counted from 0 and writes it counted from 1, so count - 1 gives
    // the last name.
    const std::string first = SliceName(prefix, 0, digits);
    const std::string last = SliceName(prefix, r.count - 1, digits);
    EXPECT_EQ(first, r.first);
    EXPECT_EQ(last, r.last);
  }
}

// The user gave no name: a picture whose name would give device names still gives tiles.
TEST_F(TslTest, SliceOfComPngNamesNoPort) {
  dir.Write("com.png", GridPng(8, 8, 2, 2, ReadPalette(files, {})));
  const TslRun run = Run({"slice", "com.png", "--size", "8x8"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "com_1.tsl\ncom_2.tsl\ncom_3.tsl\ncom_4.tsl\n");
  EXPECT_EQ(dir.Read("com_3.tsl"), TileFileBytes(8, 8, CellPixels(8, 8, 2)));
  // A prefix the user gives is the user's: refused, as every output name that is a device.
  const TslRun given = Run({"slice", "com.png", "--size", "8x8", "-o", "lpt", "--force"});
  // Four tiles need one digit, so the prefix lpt would give lpt1 to lpt4; --force does not lift
  // the rule about device names.
  EXPECT_EQ(given.status, 2) << given.err;
  EXPECT_FALSE(dir.Exists("lpt1.tsl"));
}

TEST_F(TslTest, SliceRefusesASizeThatDoesNotDivideUnlessPartial) {
  // 10 x 7 pixels in 4 x 4 tiles: two whole columns and one of 2, one whole row and one of 3.
  std::vector<uint8_t> indices(70);
  // Seventy different values: each one is y * 10 + x, so a pixel taken from the wrong place shows.
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i);
  dir.Write("odd.png", EncodeIndexedPng(10, 7, indices, ReadPalette(files, {}), std::nullopt));
  TslRun run = Run({"slice", "odd.png", "--size", "4x4"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "tsl: odd.png: 10 x 7 pixels is no whole number of 4 x 4 tiles; --partial keeps the "
            "smaller tiles at the edges\n");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"odd.png"});

  // Both directions round up: 10 / 4 gives 3 columns and 7 / 4 gives 2 rows, 6 tiles in all.
  run = Run({"slice", "odd.png", "--size", "4x4", "--partial", "-o", "e"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "e1.tsl\ne2.tsl\ne3.tsl\ne4.tsl\ne5.tsl\ne6.tsl\n");
  // Builds the expected file straight from the picture's indices; the 10 is the picture's width,
  // and the caller passes w and h already cut at the edges.
  auto cell = [&](int x0, int y0, int w, int h) {
    std::vector<uint8_t> pixels;
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) pixels.push_back(indices[static_cast<size_t>(y * 10 + x)]);
    }
    return TileFileBytes(w, h, pixels);
  };
  EXPECT_EQ(dir.Read("e1.tsl"), cell(0, 0, 4, 4));
  // The third column starts at x 8 and has 2 pixels left of 10; the second row, from y 4, has 3
  // left of 7. e6 is cut both ways.
  EXPECT_EQ(dir.Read("e3.tsl"), cell(8, 0, 2, 4));
  EXPECT_EQ(dir.Read("e4.tsl"), cell(0, 4, 4, 3));
  EXPECT_EQ(dir.Read("e6.tsl"), cell(8, 4, 2, 3));
}

TEST_F(TslTest, SliceSkipsEmptyTilesAndKeepsTheNumbersOfTheOthers) {
  // Three 2 x 2 cells in a row: see-through, opaque, see-through but for the pixel (4, 1).
  // Index 0 is the see-through entry of the PNG's palette.
  const Palette palette = ReadPalette(files, {});
  const std::vector<uint8_t> row = {0, 0, 15, 15, 0,  0,  //
                                    0, 0, 15, 15, 15, 0};
  dir.Write("row.png", EncodeIndexedPng(6, 2, row, palette, 0));
  TslRun run = Run({"slice", "row.png", "--size", "2x2", "--skip-empty", "-o", "r"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "r2.tsl\nr3.tsl\n");
  EXPECT_FALSE(dir.Exists("r1.tsl"));

  // An opaque sheet: colour 0 is the empty one when --transparent 0 says so.
  std::vector<uint8_t> indices = {0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 9};
  // Cut into cells, the indices give 0 0 0 0, then 4 0 0 0, then 0 0 0 9: one other pixel, first
  // or last, is enough to keep a tile.
  dir.Write("opaque.png", EncodeIndexedPng(6, 2, indices, palette, std::nullopt));
  run = Run(
      {"slice", "opaque.png", "--size", "2x2", "--skip-empty", "--transparent", "0", "-o", "o"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "o2.tsl\no3.tsl\n");
  EXPECT_EQ(dir.Read("o2.tsl"), TileFileBytes(2, 2, {4, 0, 0, 0}));
  EXPECT_EQ(dir.Read("o3.tsl"), TileFileBytes(2, 2, {0, 0, 0, 9}));
}

TEST_F(TslTest, SliceTakesTrueColoursAsImportDoes) {
  dir.Write("test.pal", PaletteFileBytes({{0, 0, 0}, {63, 0, 0}, {0, 63, 0}, {0, 0, 63}}));
  // The four pixels are nearly red, nearly blue, exactly green and nearly black, so they take
  // entries 1, 3, 2 and 0. Three are not exact, and the note counts them over the whole picture,
  // not for each tile.
  const std::vector<uint8_t> rgb = {250, 5, 5, 0, 0, 250, 0, 255, 0, 10, 10, 10};  // 4 x 1
  dir.Write("rgb.png", EncodeRgbPng(4, 1, rgb));
  const TslRun run = Run({"slice", "rgb.png", "--size", "2x1", "--palette", "test.pal"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.Read("rgb1.tsl"), TileFileBytes(2, 1, {1, 3}));
  EXPECT_EQ(dir.Read("rgb2.tsl"), TileFileBytes(2, 1, {2, 0}));
  EXPECT_EQ(run.err, "tsl: rgb.png: 3 of 4 pixels took the nearest palette colour\n");
}

TEST_F(TslTest, SliceNeverReplacesAFileWithoutForce) {
  dir.Write("sheet.png", GridPng(2, 2, 3, 1, ReadPalette(files, {})));
  const std::string old = "my own tile";
  // In the way of the second of three tiles, so a check made only while writing would already have
  // left sheet1.tsl.
  dir.Write("sheet2.tsl", old);
  TslRun run = Run({"slice", "sheet.png", "--size", "2x2"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "tsl: sheet2.tsl: already there\n"
            "tsl: sheet.png: nothing written: 1 tile file already there; --force replaces them\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"sheet.png", "sheet2.tsl"}));
  EXPECT_EQ(dir.Read("sheet2.tsl"), std::vector<uint8_t>(old.begin(), old.end()));

  run = Run({"slice", "sheet.png", "--size", "2x2", "--force"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "sheet1.tsl\nsheet2.tsl\nsheet3.tsl\n");
  EXPECT_EQ(dir.Read("sheet2.tsl"), TileFileBytes(2, 2, CellPixels(2, 2, 1)));
}

// --force replaces every tile or none: a file that cannot be replaced stops the whole batch,
// and the message names that file, not the first.
TEST_F(TslTest, SliceWithForceWritesAllOrNothingAndNamesTheFileThatFailed) {
  dir.Write("hero.png", GridPng(2, 2, 3, 1, ReadPalette(files, {})));
  // This file could be replaced and comes before the one that cannot, so the snapshot also shows
  // that it keeps its old bytes.
  dir.Write("hero1.tsl", std::string("my first"));
  std::filesystem::create_directory("hero2.tsl");
  const auto before = testing::SnapshotTree(dir.path());
  const TslRun run = Run({"slice", "hero.png", "--size", "2x2", "--force"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tsl: hero2.tsl: cannot write: not a plain file\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(testing::SnapshotTree(dir.path()), before);
}

TEST_F(TslTest, SliceNamesTheReadOnlyFileItCouldNotReplace) {
  dir.Write("ro.png", GridPng(2, 2, 9, 1, ReadPalette(files, {})));
  for (int i = 1; i <= 9; ++i) dir.Write("ro" + std::to_string(i) + ".tsl", std::string("old"));
  namespace fs = std::filesystem;
  // The read-only file stands seventh of nine, so the message must name it and not the first or
  // last of the batch.
  fs::permissions("ro7.tsl",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // Probes whether the permission counts at all: opening for append leaves the bytes alone. It
  // succeeds for root, for whom the refusal cannot be tested.
  if (std::ofstream("ro7.tsl", std::ios::app)) {
    fs::permissions("ro7.tsl", fs::perms::owner_write, fs::perm_options::add);
    GTEST_SKIP() << "this user may write read-only files (root)";
  }
  const auto before = testing::SnapshotTree(dir.path());
  const TslRun run = Run({"slice", "ro.png", "--size", "2x2", "--force"});
  // The write bit is put back here and on the skipping path, so the file is not left read-only
  // either way.
  fs::permissions("ro7.tsl", fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tsl: ro7.tsl: cannot write: Permission denied\n");
  EXPECT_EQ(testing::SnapshotTree(dir.path()), before);
}

TEST_F(TslTest, SlicePrefixIsCountedInCharacters) {
  dir.Write("s.png", GridPng(1, 1, 10, 1, ReadPalette(files, {})));
  // "éclair" is 6 characters in 7 bytes: with two digits it fills the 8 the editor takes.
  const TslRun run = Run({"slice", "s.png", "--size", "1x1", "-o",
                          "\xC3\xA9"
                          "clair"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The literal is split after \xA9 because a hex escape takes every hex digit that follows, and
  // the c of clair is one.
  EXPECT_TRUE(
      dir.Exists("\xC3\xA9"
                 "clair01.tsl"));
  EXPECT_TRUE(
      dir.Exists("\xC3\xA9"
                 "clair10.tsl"));
  const TslRun longer = Run({"slice", "s.png", "--size", "1x1", "-o",
                             "\xC3\xA9"
                             "clairs"});
  EXPECT_EQ(longer.status, 2);
  EXPECT_NE(longer.err.find("take at most 6 characters"), std::string::npos) << longer.err;
}

// The largest picture slice reads, at the largest tile size with its edges: 103 x 103 tiles,
// five digits, three characters of prefix.
TEST_F(TslTest, SliceCutsTheLargestSheet) {
  // 2048 is 102 tiles of 20 pixels, 2040 in all, and 8 pixels over: 103 columns and rows, 10609
  // tiles.
  const int side = 2048;
  std::vector<uint8_t> indices(static_cast<size_t>(side) * side);
  // 251 does not divide 2048 (the rest is 40), so each row starts 40 values further on and a tile
  // from the wrong row shows.
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i % 251);
  dir.Write("sheet.png", EncodeIndexedPng(side, side, indices, ReadPalette(files, {}), {}));
  const TslRun run = Run({"slice", "sheet.png", "--size", "20x20", "--partial"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, 13), "she00001.tsl\n");
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 10609);
  EXPECT_EQ(dir.List().size(), 10609u + 1u);
  // The last tile is the bottom right corner, 8 x 8 pixels.
  const std::vector<uint8_t> last = dir.Read("she10609.tsl");
  // An 8 x 8 tile file is 64 pixels after 11 other bytes, so last[11] is its first pixel, at
  // (2040, 2040) in the sheet.
  ASSERT_EQ(last.size(), 11u + 64u);
  EXPECT_EQ(last[11], indices[static_cast<size_t>(2040) * side + 2040]);
  const TslRun again = Run({"slice", "sheet.png", "--size", "20x20", "--partial", "-o", "abcd"});
  EXPECT_EQ(again.status, 2);
  EXPECT_NE(again.err.find("take at most 3 characters"), std::string::npos) << again.err;
}

// The real files, with every call that reads the directory or writes a file counted.
class CountingFiles : public testing::FaultyFiles {
 public:
  // Both file systems are given the same data directory: the base, and real below, which takes the
  // batch.
  CountingFiles() : FaultyFiles({testing::BuildDir()}) {}
  // Each counter goes up before the call is passed on, so failed calls count too. lookups serves
  // both Exists and NameOnDisk, the calls that would ask the disk about one name at a time.
  int listings = 0, batches = 0, single_writes = 0, lookups = 0;

  platform::FileError ListDirectory(const std::string& dir,
                                    platform::DirectoryListing& out) override {
    ++listings;
    return FaultyFiles::ListDirectory(dir, out);
  }
  platform::FileError ReplaceFiles(const platform::DirectoryListing& listing,
                                   std::span<const platform::FileToWrite> files,
                                   size_t& failed) override {
    ++batches;
    // The real file system's own way, which reads no directory again.
    return real.ReplaceFiles(listing, files, failed);
  }
  platform::FileError ReplaceFile(const std::string& name,
                                  std::span<const uint8_t> bytes) override {
    ++single_writes;
    return FaultyFiles::ReplaceFile(name, bytes);
  }
  bool Exists(const std::string& name) override {
    ++lookups;
    return FaultyFiles::Exists(name);
  }
  std::string NameOnDisk(const std::string& name) override {
    ++lookups;
    return FaultyFiles::NameOnDisk(name);
  }

  platform::HostFileSystem real{{testing::BuildDir()}};
};

TEST_F(TslTest, SliceReadsTheDirectoryOnce) {
  // 100 tiles, s001 to s100, with s007 in the way: without --force the run is refused, with it the
  // file is replaced.
  dir.Write("s.png", GridPng(2, 2, 10, 10, ReadPalette(files, {})));
  dir.Write("s007.tsl", std::string("old"));
  for (const bool force : {false, true}) {
    SCOPED_TRACE(force ? "--force" : "new files");
    CountingFiles counting;
    std::vector<std::string> args = {"slice", "s.png", "--size", "2x2"};
    if (force) args.push_back("--force");
    std::ostringstream out, err;
    const int status = RunTsl(args, counting, out, err);
    EXPECT_EQ(status, force ? 0 : 1) << err.str();
    // One listing answers for all 100 names; the refused pass stops before any batch.
    EXPECT_EQ(counting.listings, 1);
    EXPECT_EQ(counting.batches, force ? 1 : 0);
    EXPECT_EQ(counting.single_writes, 0);
    EXPECT_EQ(counting.lookups, 0);
  }
  EXPECT_EQ(dir.List().size(), 100u + 1u);
}

TEST_F(TslTest, SlicePrintsTheNameItWrites) {
  dir.Write("s.png", GridPng(2, 2, 2, 1, ReadPalette(files, {})));
  dir.Write("h1.tsl", std::string("old"));
  const TslRun run = Run({"slice", "s.png", "--size", "2x2", "-o", "H", "--force"});
  ASSERT_EQ(run.status, 0) << run.err;
  // H1.tsl matches the h1.tsl on disk when case is ignored, so that file is replaced under its own
  // spelling and printed so; H2.tsl is new and keeps the prefix as given.
  EXPECT_EQ(run.out, "h1.tsl\nH2.tsl\n");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"H2.tsl", "h1.tsl", "s.png"}));
  EXPECT_EQ(dir.Read("h1.tsl"), TileFileBytes(2, 2, CellPixels(2, 2, 0)));
}

TEST_F(TslTest, SliceOutOfMemoryNamesTheFile) {
  dir.Write("s.png", GridPng(2, 2, 3, 1, ReadPalette(files, {})));
  struct Row {
    std::string hit;
    std::string message;
  };
  // The first fault strikes while the picture is read, the second at the middle tile; both
  // messages name s.png, the file the user gave, and not the tile.
  for (const Row& row : {Row{"s.png", "tsl: s.png: cannot read: not enough memory\n"},
                         Row{"s2.tsl", "tsl: s.png: not enough memory to slice it\n"}}) {
    SCOPED_TRACE(row.hit);
    testing::FaultyFiles faulty({testing::BuildDir()});
    faulty.Arm(testing::FaultPlan{testing::Fault::kOutOfMemory, row.hit, 10});
    std::ostringstream out, err;
    EXPECT_EQ(RunTsl({"slice", "s.png", "--size", "2x2"}, faulty, out, err), 1);
    EXPECT_EQ(err.str(), row.message);
    // Shows that the planned fault was met, and the error is not from another cause.
    EXPECT_GT(faulty.injected(), 0);
  }
}

// message is a part of standard error, not a whole line, so a row can give just the words that
// matter to it.
struct SliceRefusal {
  std::string what;
  std::vector<std::string> args;
  int status;
  std::string message;
};

void PrintTo(const SliceRefusal& r, std::ostream* os) {
  *os << r.what;
}

class SliceRefusalTest : public TslTest, public ::testing::WithParamInterface<SliceRefusal> {};

TEST_P(SliceRefusalTest, WritesNothing) {
  const SliceRefusal& r = GetParam();
  dir.Write("s.png", GridPng(4, 4, 3, 4, ReadPalette(files, {})));  // 12 tiles of 4 x 4
  // 400 x 300 tiles of one pixel make 120,000, over what five digits can number.
  dir.Write("big.png", GridPng(1, 1, 400, 300, ReadPalette(files, {})));
  const std::vector<std::string> before = dir.List();
  const TslRun run = Run(r.args);
  EXPECT_EQ(run.status, r.status);
  EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(dir.List(), before);
}

// Status 2 goes with the command line and 1 with the picture. prefix_too_long is a 2 although it
// depends on the picture: 12 tiles take two digits, and seven characters and two digits make nine.
// In picture_smaller_than_a_tile no whole tile fits, and the row expects the same message as for
// other sizes that do not divide.
INSTANTIATE_TEST_SUITE_P(
    Commands, SliceRefusalTest,
    ::testing::Values(
        SliceRefusal{"no_size", {"slice", "s.png"}, 2, "name the tile size with --size WxH"},
        SliceRefusal{"size_too_large",
                     {"slice", "s.png", "--size", "21x4"},
                     2,
                     "--size wants W x H pixels, each 1 to 20"},
        SliceRefusal{"size_without_height",
                     {"slice", "s.png", "--size", "4"},
                     2,
                     "--size wants W x H pixels"},
        SliceRefusal{"prefix_too_long",
                     {"slice", "s.png", "--size", "4x4", "-o", "abcdefg"},
                     2,
                     "the prefix \"abcdefg\" leaves no room for the 2 digits of 12 tiles"},
        SliceRefusal{"prefix_with_extension",
                     {"slice", "s.png", "--size", "4x4", "-o", "a.tsl"},
                     2,
                     "-o names the start of the tile names, without .tsl"},
        SliceRefusal{"flag_with_a_value",
                     {"slice", "s.png", "--size", "4x4", "--force=yes"},
                     2,
                     "--force takes no value"},
        SliceRefusal{"too_many_tiles",
                     {"slice", "big.png", "--size", "1x1"},
                     1,
                     "would give 120,000 tiles, more than 99,999; take larger tiles with --size "
                     "(at most 20x20)"},
        SliceRefusal{"picture_smaller_than_a_tile",
                     {"slice", "s.png", "--size", "20x20"},
                     1,
                     "12 x 16 pixels is no whole number of 20 x 20 tiles"}),
    [](const ::testing::TestParamInfo<SliceRefusal>& info) { return info.param.what; });

}  // namespace
}  // namespace tesselo::tsl::test
