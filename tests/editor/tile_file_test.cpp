// Tile files: the name rule, the bytes written, loading, and the files that are refused.
#include "editor/tile_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "device/screen.h"
#include "editor/editor.h"
#include "editor/editor_fixture.h"

namespace tesselo::editor::test {
namespace {

// Saves and loads tiles through SaveTile and LoadTile and compares the file bytes, the Preview,
// the grid and the tile size. Both calls work on the open editor, so the fixture opens it first.
// The usual path paints a known pattern, saves it, spoils the Preview and the size, then loads the
// file, so that whatever matches afterwards must have come from the file. Refused files and failed
// saves show an error box that waits for a key, so those tests queue an Esc before the call.
class TileFileTest : public EditorTest {
 protected:
  TileFileTest() { OpenTileEditor(ed); }

  // The Preview as a tile of w x h Pattern pixels with 0 around it.
  static std::vector<uint8_t> PatternTile(int w, int h) {
    std::vector<uint8_t> square(400, 0);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) square[y * 20 + x] = Pattern(x, y);
    }
    return square;
  }

  // The corners are inclusive, covering the 20 x 20 Preview. The box is drawn on the screen
  // directly, so RedrawGrid is needed to bring the grid into step with it.
  void FillPreview(int16_t colour) {
    device::FillBox(t.m, 129, 26, 148, 45, colour);
    RedrawGrid(ed);
  }

  ::testing::AssertionResult GridMirrorsPreview() const {
    const std::vector<uint8_t> preview = Preview();
    for (int j = 1; j <= 20; ++j) {
      for (int i = 1; i <= 20; ++i) {
        // Cells count from 1 and the vector from 0, row by row: cell (3, 2) is compared with
        // element 1 * 20 + 2 = 22.
        if (Cell(i, j) != preview[(j - 1) * 20 + (i - 1)]) {
          return ::testing::AssertionFailure() << "cell " << i << ", " << j;
        }
      }
    }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(TileFileTest, SaveWritesTheTileAsAnImageFile) {
  struct Row {
    int16_t w, h;
    std::vector<uint8_t> fields;  // data length, width field, height field
  };
  // Each field is two bytes, low byte first. The length is 4 plus the pixel count and the width is
  // in bits: 16 x 16 gives 260 (04 01), 128 (80 00) and 16 (10 00).
  const std::vector<Row> rows = {
      {1, 1, {0x05, 0x00, 0x08, 0x00, 0x01, 0x00}},
      {16, 16, {0x04, 0x01, 0x80, 0x00, 0x10, 0x00}},
      {20, 20, {0x94, 0x01, 0xA0, 0x00, 0x14, 0x00}},
      {16, 8, {0x84, 0x00, 0x80, 0x00, 0x08, 0x00}},
  };
  PaintPattern();
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.w) + " x " + std::to_string(r.h));
    SetSize(r.w, r.h);
    const std::vector<uint8_t> screen = t.Screen();
    std::string name = "A";
    SaveTile(ed, name);
    const std::vector<uint8_t> bytes = dir.Read("A.tsl");
    // Every row saves over the same A.tsl. After the 411 bytes of the 20 x 20 tile, the 16 x 8 one
    // must leave exactly 139, with no tail of the longer file.
    ASSERT_EQ(bytes.size(), 11u + r.w * r.h);
    EXPECT_EQ(bytes[0], 0xFD);
    EXPECT_EQ(bytes[3], 0xCA);
    EXPECT_EQ(bytes[4], 0x01);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 5, bytes.begin() + 11), r.fields);
    for (int y = 0; y < r.h; ++y) {
      for (int x = 0; x < r.w; ++x) {
        // Rows are packed at the tile's own width, not the Preview's 20: pixel (2, 1) of the 16 x
        // 8 tile is at 11 + 16 + 2 = 29.
        ASSERT_EQ(bytes[11 + y * r.w + x], Pattern(x, y)) << "pixel " << x << ", " << y;
      }
    }
    EXPECT_EQ(t.Screen(), screen);
  }
}

TEST_F(TileFileTest, LoadClearsThePreviewAndTakesTheFilesSize) {
  dir.Write("ten.tsl", PatternTileFile(10, 12));
  // Colour 200 is laid over the whole Preview, so any pixel outside 10 x 12 that the load failed
  // to clear would stand out.
  FillPreview(200);
  std::string name = "ten";
  LoadTile(ed, name);
  EXPECT_EQ(ed.TileWidth, 10);
  EXPECT_EQ(ed.TileHeight, 12);
  EXPECT_EQ(Preview(), PatternTile(10, 12));
  EXPECT_TRUE(GridMirrorsPreview());
  EXPECT_TRUE(GridLinesWithOutline(64, 86));
}

TEST_F(TileFileTest, SavedTileLoadsBackWithZeroOutsideIt) {
  PaintPattern();
  SetSize(10, 12);
  std::string name = "rt";
  SaveTile(ed, name);
  FillPreview(77);
  // Moved away from 10 x 12, so the size checked below can only come from the file.
  SetSize(16, 16);
  // The name is set afresh, so the load does not depend on what SaveTile left in the variable.
  name = "rt";
  LoadTile(ed, name);
  EXPECT_EQ(ed.TileWidth, 10);
  EXPECT_EQ(ed.TileHeight, 12);
  EXPECT_EQ(Preview(), PatternTile(10, 12));
  EXPECT_TRUE(GridMirrorsPreview());
}

TEST_F(TileFileTest, NamesFollowTheNameRuleBothWays) {
  struct Row {
    std::string typed;
    std::string file;
  };
  // Spaces around the name are dropped and it is cut at the first dot, so "a.b.c" becomes a.tsl
  // and not a.b.tsl.
  const std::vector<Row> rows = {{" house.bmp ", "house.tsl"}, {"a.b.c", "a.tsl"}};
  for (const Row& r : rows) {
    SCOPED_TRACE("\"" + r.typed + "\"");
    PaintPattern();
    SetSize(3, 2);
    std::string name = r.typed;
    SaveTile(ed, name);
    // The listing must hold exactly this one file, which is why each row removes its file at the
    // end.
    EXPECT_EQ(dir.List(), std::vector<std::string>{r.file});
    FillPreview(0);
    SetSize(16, 16);
    name = r.typed;
    LoadTile(ed, name);
    EXPECT_EQ(ed.TileWidth, 3);
    EXPECT_EQ(ed.TileHeight, 2);
    EXPECT_EQ(Preview(), PatternTile(3, 2));
    std::filesystem::remove(dir.path() / r.file);
  }
}

// Letters above 127 are typed in the program's code page and stored in UTF-8, so that other
// programs find the file by its name; letter case is ignored for them as for A to Z.
TEST_F(TileFileTest, AccentedNamesAreStoredInUtf8AndFoundInEitherCase) {
  struct Row {
    const char* label;
    std::string saved;    // as typed, code page 437
    std::string on_disk;  // UTF-8
    std::string loaded;   // another spelling that finds it
  };
  // Some strings are split because a hex escape takes every hex digit that follows: "\x81ber"
  // would read b and e as part of the number. Byte 82 is saved and byte 90, its capital form, must
  // find the same file.
  const std::vector<Row> rows = {
      {"e acute", "caf\x82", "caf\xC3\xA9.tsl", "CAF\x90"},
      {"u umlaut",
       "\x81"
       "ber",
       "\xC3\xBC"
       "ber.tsl",
       "\x9A"
       "BER"},
      {"a ring", "\x86", "\xC3\xA5.tsl", "\x8F"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    PaintPattern();
    SetSize(3, 2);
    std::string name = r.saved;
    SaveTile(ed, name);
    EXPECT_EQ(dir.List(), std::vector<std::string>{r.on_disk});
    FillPreview(0);
    SetSize(16, 16);
    name = r.loaded;
    LoadTile(ed, name);
    EXPECT_EQ(ed.TileWidth, 3);
    EXPECT_EQ(Preview(), PatternTile(3, 2));
    std::filesystem::remove(dir.path() / r.on_disk);
  }
}

TEST_F(TileFileTest, BlankNameDoesNothing) {
  const std::vector<uint8_t> screen = t.Screen();
  // Spaces alone count as blank, the same as an empty name, and neither call may report an error
  // or draw anything.
  for (const std::string typed : {"", "   "}) {
    std::string name = typed;
    SaveTile(ed, name);
    name = typed;
    LoadTile(ed, name);
  }
  EXPECT_TRUE(dir.List().empty());
  EXPECT_EQ(t.Screen(), screen);
  EXPECT_EQ(ed.TileWidth, 16);
}

TEST_F(TileFileTest, OddBlocksThatFitAreLoaded) {
  struct Row {
    std::string what;
    std::vector<uint8_t> data;
    int16_t w, h;
    std::vector<uint8_t> preview_row1;  // the first 4 pixels of the Preview
  };
  const std::vector<Row> rows = {
      // A width field that is no multiple of 8 is rounded, halves to even.
      {"84 bits", BlockBytes(84, 1, std::vector<uint8_t>(10, 5)), 10, 1, {5, 5, 5, 5}},
      {"92 bits", BlockBytes(92, 1, std::vector<uint8_t>(12, 6)), 12, 1, {6, 6, 6, 6}},
      // Data that stops before the last pixel: the rest is 0.
      {"short data", BlockBytes(160, 20, {1, 2, 3}), 20, 20, {1, 2, 3, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    dir.Write("odd.tsl", ImageFileBytes(r.data));
    // Colour 200 makes missing data visible: where the file stops early, 0 has to replace it.
    FillPreview(200);
    std::string name = "odd";
    LoadTile(ed, name);
    EXPECT_EQ(ed.TileWidth, r.w);
    EXPECT_EQ(ed.TileHeight, r.h);
    // The width kept in memory is the rounded one. A field of 84 bits is 10.5 pixels, which rounds
    // to 10, so the block must then say 80; 92 bits is 11.5, which rounds to 12 and gives 96.
    EXPECT_EQ(ed.TileBlock[0] | (ed.TileBlock[1] << 8), 8 * r.w);
    EXPECT_EQ(Region(t.Screen(), 129, 26, 132, 26), r.preview_row1);
    // The Preview's last pixel lies beyond the given data in all three rows, so it must be 0.
    EXPECT_EQ(t.Pixel(148, 45), 0);
  }
}

// Without bytes no file is written, which is a different case from a file whose data part is
// empty.
struct RefusedFile {
  std::string what;
  std::optional<std::vector<uint8_t>> bytes;  // nullopt: no file at all
};

void PrintTo(const RefusedFile& row, std::ostream* os) {
  *os << row.what;
}

class RefusedTileFileTest : public TileFileTest,
                            public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(RefusedTileFileTest, LeavesTheTileAsItWasAndTheProgramGoesOn) {
  if (GetParam().bytes) dir.Write("bad.tsl", *GetParam().bytes);
  PaintPattern();
  // A size other than 16 x 16 shows that a refused load neither takes the file's size nor goes
  // back to the one set at opening.
  SetSize(7, 9);
  const std::vector<uint8_t> screen = t.Screen();
  // A copy taken before the load; the block must match it afterwards, so a refused file may not
  // leave part of its data there.
  const device::BlockBuffer tile_block = ed.TileBlock;
  t.Script("dump box.bin\nkey Esc\nwait 2\n");
  std::string name = "bad";
  LoadTile(ed, name);
  // Steps left over would mean that LoadTile returned without waiting for Esc, and so that no box
  // stopped it.
  EXPECT_EQ(t.host.steps_left(), 0u) << "the error box did not wait for its key";
  EXPECT_NE(DumpedScreen(dir, "box.bin"), screen) << "no error box was shown";
  EXPECT_EQ(t.Screen(), screen);
  EXPECT_EQ(ed.TileWidth, 7);
  EXPECT_EQ(ed.TileHeight, 9);
  EXPECT_EQ(ed.TileBlock, tile_block);
}

// Keeps the 7 leading bytes but only 100 of the 404 data bytes, so the file ends before its data
// does.
std::vector<uint8_t> ShortFile() {
  std::vector<uint8_t> bytes = ImageFileBytes(std::vector<uint8_t>(404, 3));
  bytes.resize(7 + 100);
  return bytes;
}

// The largest block is 4 + 20 * 20 = 404 bytes, so 401 pixels are one too many. Widths of 168 bits
// and heights of 21 are one pixel over the limit of 20. A width of 4 bits is half a pixel, which
// rounds to the even 0 and is refused like width 0. The what strings become test names and must be
// unique.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedTileFileTest,
    ::testing::Values(RefusedFile{"missing", std::nullopt}, RefusedFile{"short_data", ShortFile()},
                      RefusedFile{"five_bytes", std::vector<uint8_t>{0xFD, 0, 0, 0xCA, 1}},
                      RefusedFile{
                          "longer_than_404",
                          ImageFileBytes(BlockBytes(160, 20, std::vector<uint8_t>(401, 4)))},
                      RefusedFile{"wider_than_20",
                                  ImageFileBytes(BlockBytes(168, 1, std::vector<uint8_t>(21, 4)))},
                      RefusedFile{"taller_than_20",
                                  ImageFileBytes(BlockBytes(8, 21, std::vector<uint8_t>(21, 4)))},
                      RefusedFile{"width_0", ImageFileBytes(BlockBytes(0, 5, {}))},
                      RefusedFile{"width_under_half_a_pixel",
                                  ImageFileBytes(BlockBytes(4, 5, std::vector<uint8_t>(5, 4)))},
                      RefusedFile{"height_0", ImageFileBytes(BlockBytes(80, 0, {}))},
                      RefusedFile{"no_data", ImageFileBytes({})}),
    [](const ::testing::TestParamInfo<RefusedFile>& info) { return info.param.what; });

TEST_F(TileFileTest, SaveOverADirectoryIsReportedAndChangesNothing) {
  // A directory already holds the target name, so the save cannot put its file there, whatever the
  // permissions.
  std::filesystem::create_directory(dir.path() / "x.tsl");
  PaintPattern();
  const std::vector<uint8_t> screen = t.Screen();
  t.Script("dump box.bin\nkey Esc\nwait 2\n");
  std::string name = "x";
  SaveTile(ed, name);
  EXPECT_EQ(t.host.steps_left(), 0u) << "the error box did not wait for its key";
  EXPECT_NE(DumpedScreen(dir, "box.bin"), screen) << "no error box was shown";
  EXPECT_EQ(t.Screen(), screen);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "x.tsl"));
  // Nothing may be left inside the directory, and the listing below shows that no partial file is
  // left beside it either.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "x.tsl"));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"box.bin", "x.tsl"}));
}

TEST_F(TileFileTest, FailedSaveKeepsTheOldFile) {
  // Root ignores directory permissions: the save itself then runs as nobody.
  const bool as_root = geteuid() == 0;
  const std::vector<uint8_t> old_file = PatternTileFile(2, 2);
  dir.Write("x.tsl", old_file);
  PaintPattern();
  const std::vector<uint8_t> screen = t.Screen();
  // Without write permission on the directory no entry can be created, renamed or removed in it,
  // though the owner could still write into an existing file. The error expected below therefore
  // depends on the save needing a new entry.
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  // No dump here, unlike in the other error tests: dumps go to this same directory, which cannot
  // take new files now.
  t.Script("key Esc\nwait 2\n");
  std::string name = "x";
  if (as_root) {
    // The group has to change first, because once the user is no longer root the process may not
    // switch to this group.
    ASSERT_EQ(setegid(65534), 0);
    ASSERT_EQ(seteuid(65534), 0);
  }
  SaveTile(ed, name);
  if (as_root) {
    // Only the effective ids were changed, so the process can take root back, and it does so
    // before putting the group back.
    ASSERT_EQ(seteuid(0), 0);
    ASSERT_EQ(setegid(0), 0);
  }
  // Write permission has to return before the directory's contents can be deleted again.
  chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(t.host.steps_left(), 0u) << "no error box was shown";
  // The old 2 x 2 file must survive byte for byte, so the save may not empty or overwrite it
  // before the new one is complete.
  EXPECT_EQ(dir.Read("x.tsl"), old_file);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"x.tsl"});
  EXPECT_EQ(t.Screen(), screen);
}

}  // namespace
}  // namespace tesselo::editor::test
