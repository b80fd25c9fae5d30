// tesselo-enlarge, which makes the guides' pictures: a 320 x 200 screen snap as the window shows
// it at three times its size, 960 x 720 at 4:3, each screen pixel a block of whole pixels.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/pointer_mapping.h"
#include "support/harness.h"
#include "tsl/palette.h"
#include "tsl/png_codec.h"

namespace tesselo::tsl {
namespace {

// Runs the built enlarger on small made-up pictures and compares its output with what the window's
// own pointer mapping predicts. Enlarge writes the input, starts the program and returns its exit
// status; ReadBig then decodes the result. The files have fixed names in the current folder, so
// each test first makes a ScratchDir and calls ReadBig only after Enlarge has returned 0.
constexpr int kOutWidth = 960;
constexpr int kOutHeight = 720;

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
  // before the command starts.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A palette whose entries all differ, so a picture's colours name their indices.
Palette DistinctPalette() {
  Palette palette;
  for (int i = 0; i < 256; ++i) {
    // Red alone equals the index, so no two entries match; i * 7 wraps past 255.
    palette[i] =
        Rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)};
  }
  return palette;
}

// Writes a w x h indexed picture whose pixel (x, y) has index pick(x, y), enlarges it and
// returns the exit status; the result is in big.png.
template <typename Pick>
int Enlarge(int w, int h, Pick pick) {
  std::vector<uint8_t> indices;
  // Row by row, so pixel (x, y) lands at y * w + x.
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) indices.push_back(static_cast<uint8_t>(pick(x, y)));
  }
  WriteBytes("screen.png", EncodeIndexedPng(w, h, indices, DistinctPalette(), std::nullopt));
  const std::string command = std::string(TESSELO_ENLARGE) + " screen.png big.png 2>err.txt";
  const int status = std::system(command.c_str());
  // A program ended by a signal gives -1, which no exit status can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Picture ReadBig() {
  return DecodePng(ReadBytes("big.png"), "big.png", 1024);
}

TEST(Enlarge, RowsAreRepeatedThreeOrFourTimesAsTheWindowShowsThem) {
  testing::ScratchDir dir;
  // Each pixel holds its row number, so the output's indices tell which screen row was drawn.
  ASSERT_EQ(Enlarge(320, 200, [](int, int y) { return y; }), 0);
  const Picture big = ReadBig();
  ASSERT_EQ(big.width, kOutWidth);
  ASSERT_EQ(big.height, kOutHeight);
  ASSERT_TRUE(big.indexed);
  // 720 / 200 is 3.6, so a row cannot repeat evenly: 120 rows shown four times and 80 shown three
  // times make 720.
  std::vector<int> repeats(200, 0);
  int last = 0;
  for (int y = 0; y < kOutHeight; ++y) {
    const int row = big.indices[static_cast<size_t>(y) * kOutWidth];
    ASSERT_GE(row, last) << "picture row " << y;
    last = row;
    ++repeats[row];
    EXPECT_EQ(row, platform::ScreenPixelAt(y, kOutHeight, 200)) << "picture row " << y;
    for (int x = 1; x < kOutWidth; ++x) {
      ASSERT_EQ(big.indices[static_cast<size_t>(y) * kOutWidth + x], row)
          << "pixel (" << x << ", " << y << ")";
    }
  }
  for (int row = 0; row < 200; ++row) {
    EXPECT_TRUE(repeats[row] == 3 || repeats[row] == 4)
        << "screen row " << row << " shown " << repeats[row] << " times";
  }
}

TEST(Enlarge, ColumnsAreTripledAndTheColoursKept) {
  testing::ScratchDir dir;
  // Neighbouring columns differ by one and neighbouring rows by 128, so a shift either way shows.
  // Pixel (200, 1) has index 328 % 256 = 72.
  ASSERT_EQ(Enlarge(320, 200, [](int x, int y) { return (x + (y % 2) * 128) % 256; }), 0);
  const Picture big = ReadBig();
  ASSERT_EQ(big.width, kOutWidth);
  ASSERT_EQ(big.height, kOutHeight);
  const Palette palette = DistinctPalette();
  int wrong = 0;
  for (int y = 0; y < kOutHeight; ++y) {
    const int row = platform::ScreenPixelAt(y, kOutHeight, 200);
    for (int x = 0; x < kOutWidth; ++x) {
      // Output columns 0 to 2 come from screen column 0, and 959 from 319.
      const int want = (x / 3 + (row % 2) * 128) % 256;
      const Rgba got = big.pixels[static_cast<size_t>(y) * kOutWidth + x];
      const Rgb colour = palette[want];
      // Every wrong pixel is counted, but only the first three are reported.
      if (got != Rgba{colour.r, colour.g, colour.b, 255} && ++wrong <= 3) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is not colour " << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(Enlarge, RefusesAPictureThatIsNotTheScreen) {
  testing::ScratchDir dir;
  // One row short of the screen; the refusal must give status 1, leave no picture and name the
  // size wanted.
  EXPECT_EQ(Enlarge(320, 199, [](int, int) { return 1; }), 1);
  EXPECT_FALSE(dir.Exists("big.png"));
  const std::vector<uint8_t> err = dir.Read("err.txt");
  EXPECT_NE(std::string(err.begin(), err.end()).find("320 x 200"), std::string::npos);
}

}  // namespace
}  // namespace tesselo::tsl
