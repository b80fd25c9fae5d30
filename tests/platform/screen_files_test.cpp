/*
 * Checks the files made from the screen: the raw dump, the PNG and the numbered screenshots. The
 * fixture fills the pixels and palette with patterns, so that misplaced bytes show. The PNG is
 * read back through libpng, independently of the code that wrote it, while the screenshot tests
 * compare whole files with EncodeScreenPng. The last test fills the first three names in different
 * ways and expects the fourth to be used.
 */
#include "platform/screen_files.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/harness.h"

namespace tesselo::platform {
namespace {

class ScreenFilesTest : public ::testing::Test {
 protected:
  ScreenFilesTest() {
    // A step of 7 goes through all 256 colours within the first row, and i / 320 adds one more per
    // row, so rows differ: pixel 0 is 0 and pixel 320 is 2241 % 256 = 193.
    for (int i = 0; i < kScreenBytes; ++i) video.pixels[i] = static_cast<uint8_t>(i * 7 + i / 320);
    // Palette levels have six bits, 0 to 63.
    for (int i = 0; i < 768; ++i) video.palette[i] = static_cast<uint8_t>(i % 64);
  }
  testing::ScratchDir scratch;
  VideoMemory video;
};

TEST_F(ScreenFilesTest, DumpIsPixelsThenPalette) {
  WriteScreenDump(video, "screen.bin");
  std::vector<uint8_t> bytes = scratch.Read("screen.bin");
  // 320 x 200 pixels of one byte each, then 256 colours of three levels.
  ASSERT_EQ(bytes.size(), 64000u + 768u);
  EXPECT_TRUE(std::equal(video.pixels.begin(), video.pixels.end(), bytes.begin()));
  // The dump keeps the six-bit levels as they are; only the PNG scales them.
  EXPECT_TRUE(std::equal(video.palette.begin(), video.palette.end(), bytes.begin() + 64000));
}

TEST_F(ScreenFilesTest, PngIsAnIndexedPictureWithScaledLevels) {
  // Levels spread over 0..255 so that 63 is white.
  struct Level {
    uint8_t six, eight;
  };
  // Multiplying by 4 would not do: 16 would give 64 instead of 65, and 63 only 252.
  const std::vector<Level> levels = {{0, 0}, {1, 4}, {16, 65}, {32, 130}, {62, 251}, {63, 255}};
  for (size_t i = 0; i < levels.size(); ++i) {
    video.palette[3 * i] = levels[i].six;
    video.palette[3 * i + 1] = levels[i].six;
    // Blue takes the next level in the table, so swapped channels are noticed: colour 0 is 0, 0, 1
    // and colour 5 is 63, 63, 0.
    video.palette[3 * i + 2] = levels[(i + 1) % levels.size()].six;
  }
  WriteScreenPng(video, "screen.png");

  png_image image;
  // libpng's simplified API wants the struct zeroed and its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, "screen.png"), 0) << image.message;
  EXPECT_EQ(image.width, 320u);
  EXPECT_EQ(image.height, 200u);
  // Must come before the next line, which replaces the format found in the file with the one
  // wanted for reading.
  EXPECT_NE(image.format & PNG_FORMAT_FLAG_COLORMAP, 0u) << "a palette picture";
  image.format = PNG_FORMAT_RGB;
  // The size follows from the format just set: 320 x 200 x 3 = 192000 bytes.
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;

  auto eight = [&](uint8_t six) {
    for (const Level& l : levels) {
      if (l.six == six) return static_cast<int>(l.eight);
    }
    // No byte equals -1, so a level missing from the table fails the comparison.
    return -1;
  };
  for (int i = 0; i < kScreenBytes; ++i) {
    int index = video.pixels[i];
    // Only the first six colours were set from the table; the others hold levels whose scaled
    // value it does not list.
    if (index >= static_cast<int>(levels.size())) continue;
    SCOPED_TRACE("pixel " + std::to_string(i));
    ASSERT_EQ(rgb[3 * i], eight(video.palette[3 * index]));
    ASSERT_EQ(rgb[3 * i + 1], eight(video.palette[3 * index + 1]));
    ASSERT_EQ(rgb[3 * i + 2], eight(video.palette[3 * index + 2]));
  }
}

TEST_F(ScreenFilesTest, FailuresNameTheFile) {
  struct Row {
    const char* name;
    void (*write)(const VideoMemory&, const std::string&);
  };
  for (const Row& row :
       {Row{"nodir/screen.bin", WriteScreenDump}, Row{"nodir/screen.png", WriteScreenPng}}) {
    SCOPED_TRACE(row.name);
    try {
      row.write(video, row.name);
      // Reached only when the writer did not throw.
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(row.name), std::string::npos) << e.what();
    }
  }
}

// What a screenshot file holds: the PNG of the screen, whole.
std::vector<uint8_t> FileBytes(const std::string& name) {
  // Binary, so that no byte is translated. A file that cannot be opened gives an empty vector,
  // which matches no picture.
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(ScreenFilesTest, ScreenshotsTakeTheFirstFreeNameAndAreWrittenWhole) {
  HostFileSystem files({});
  const std::vector<uint8_t> png = EncodeScreenPng(video);
  EXPECT_EQ(SaveScreenshot(video, files), "Screenshot saved as tesselo-001.png");
  EXPECT_EQ(SaveScreenshot(video, files), "Screenshot saved as tesselo-002.png");
  EXPECT_EQ(FileBytes("tesselo-001.png"), png);
  EXPECT_EQ(FileBytes("tesselo-002.png"), png);
  EXPECT_EQ(scratch.List(), (std::vector<std::string>{"tesselo-001.png", "tesselo-002.png"}));
}

// A name taken in any way is passed over: the file there, the place a link leads to, and a
// link leading nowhere all stay as they were.
TEST_F(ScreenFilesTest, ScreenshotsNeverFollowOrReplaceAName) {
  HostFileSystem files({});
  scratch.Write("tesselo-001.png", "a picture of mine");
  std::filesystem::create_directory("elsewhere");
  // With an error code the call reports a failure instead of throwing, so the test can be skipped.
  std::error_code no_links;
  std::filesystem::create_symlink("elsewhere/victim", "tesselo-002.png", no_links);
  // Windows makes links only with a privilege, Wine not at all.
  if (no_links) GTEST_SKIP() << "no links can be made here: " << no_links.message();
  scratch.Write("elsewhere/kept", "kept");
  // Takes number 3 in two ways at once: the name differs in letter case, and the link leads to a
  // file that exists.
  std::filesystem::create_symlink("elsewhere/kept", "TESSELO-003.PNG");
  // 001 is a plain file, 002 a dangling link and 003 a link in capitals, so 004 is the first free
  // name.
  EXPECT_EQ(SaveScreenshot(video, files), "Screenshot saved as tesselo-004.png");
  EXPECT_EQ(FileBytes("tesselo-001.png"),
            std::vector<uint8_t>({'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e', ' ', 'o', 'f', ' ',
                                  'm', 'i', 'n', 'e'}));
  EXPECT_FALSE(std::filesystem::exists("elsewhere/victim")) << "the dangling link was followed";
  EXPECT_TRUE(std::filesystem::is_symlink("tesselo-002.png"));
  EXPECT_EQ(FileBytes("elsewhere/kept"), std::vector<uint8_t>({'k', 'e', 'p', 't'}));
  EXPECT_EQ(FileBytes("tesselo-004.png"), EncodeScreenPng(video));
}

}  // namespace
}  // namespace tesselo::platform
