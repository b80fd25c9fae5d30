/*
 * Saves and loads image files on a machine and checks the bytes on disk, the bytes in memory and
 * the error numbers raised. Files are planted and read back through the scratch directory, where
 * the relative names given to the machine land too. Where a test must see which bytes a load
 * stored, the buffer is first filled with a marker value. The last test checks how file system
 * answers become error numbers.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "device/blocks.h"
#include "device/file_error_number.h"
#include "device_fixture.h"

namespace tesselo::device {
namespace {

// Values wrap after 255, so 260 bytes counted from 7 hold 0 at index 249.
std::vector<uint8_t> Counting(size_t n, uint8_t start = 0) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(start + i);
  return bytes;
}

// The length is given apart from the data, so a header can promise more bytes than follow. Words
// go low byte first: segment 0x1234, then offset 0x01CA, which is 458.
std::vector<uint8_t> ImageBytes(uint8_t mark, uint16_t length, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> bytes(7 + data.size());
  const uint8_t header[7] = {mark,
                             0x34,
                             0x12,
                             0xCA,
                             0x01,
                             static_cast<uint8_t>(length),
                             static_cast<uint8_t>(length >> 8)};
  std::copy(std::begin(header), std::end(header), bytes.begin());
  std::copy(data.begin(), data.end(), bytes.begin() + 7);
  return bytes;
}

class ImageFileTest : public DeviceTest {};

TEST_F(ImageFileTest, SaveWritesHeaderAndData) {
  const std::vector<uint8_t> data = Counting(260, 7);
  SaveImageFile(m, "tile.tsl", data, 458);
  const std::vector<uint8_t> file = scratch.Read("tile.tsl");
  ASSERT_EQ(file.size(), 267u);
  // 458 is 0x01CA and the 260 data bytes are 0x0104, so CA and 04 come before their high bytes.
  EXPECT_EQ(
      std::vector<uint8_t>(file.begin(), file.begin() + 7),
      (std::vector<uint8_t>{0xFD, kDataSegment & 0xFF, kDataSegment >> 8, 0xCA, 0x01, 0x04, 0x01}));
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 7, file.end()), data);
}

TEST_F(ImageFileTest, SaveReplacesAnExistingFile) {
  scratch.Write("tile.tsl", std::vector<uint8_t>(1000, 0x55));
  SaveImageFile(m, "tile.tsl", Counting(4), 0);
  // Seven header bytes and four of data; a larger size would mean the tail of the old file
  // survived.
  EXPECT_EQ(scratch.Read("tile.tsl").size(), 11u);
}

TEST_F(ImageFileTest, SaveThenLoadRoundTrips) {
  const std::vector<uint8_t> data = Counting(404, 3);
  SaveImageFile(m, "round.tsl", data, 458);
  BlockBuffer loaded{};
  LoadImageFile(m, "round.tsl", loaded);
  EXPECT_EQ(std::vector<uint8_t>(loaded.begin(), loaded.end()), data);
}

TEST_F(ImageFileTest, LoadIgnoresTheMarkAndStoresOnlyNBytes) {
  scratch.Write("odd.tsl", ImageBytes(0x00, 3, {9, 8, 7}));
  BlockBuffer dest;
  dest.fill(0xEE);
  LoadImageFile(m, "odd.tsl", dest);
  EXPECT_EQ(dest[0], 9);
  EXPECT_EQ(dest[2], 7);
  EXPECT_EQ(dest[3], 0xEE);
}

TEST_F(ImageFileTest, BadFilesFailWithoutStoringAnything) {
  // ShortData promises 404 bytes and carries 100. LengthBeyondBuffer has its data complete but is
  // one byte longer than the 404 of a BlockBuffer.
  const struct {
    std::string name;
    std::vector<uint8_t> bytes;
  } rows[] = {
      {"FiveByteFile", {0xFD, 0, 0, 0, 0}},
      {"EmptyFile", {}},
      {"ShortData", ImageBytes(0xFD, 404, Counting(100, 1))},
      {"LengthBeyondBuffer", ImageBytes(0xFD, 405, Counting(405, 1))},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    scratch.Write("bad.tsl", row.bytes);
    BlockBuffer dest;
    dest.fill(0xEE);
    EXPECT_EQ(ErrorOf([&] { LoadImageFile(m, "bad.tsl", dest); }), kBadFileMode);
    // The whole buffer still holds the marker, so the file must be checked before the first byte
    // is stored.
    EXPECT_EQ(std::count(dest.begin(), dest.end(), 0xEE), 404);
  }
}

TEST_F(ImageFileTest, NamesTheFileSystemRefuses) {
  std::filesystem::create_directory("adir");
  const struct {
    std::string name;
    int error;
  } rows[] = {
      {"missing.tsl", kFileNotFound},
      {"nodir/tile.tsl", kPathNotFound},
      {"", kBadFileNameOrNumber},
      {"adir", kPathFileAccessError},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    BlockBuffer dest{};
    EXPECT_EQ(ErrorOf([&] { LoadImageFile(m, row.name, dest); }), row.error);
    // Saving under the missing name would create the file, and the listing at the end would then
    // show it.
    if (row.error != kFileNotFound) {
      EXPECT_EQ(ErrorOf([&] { SaveImageFile(m, row.name, Counting(4), 0); }), row.error);
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory("adir"));
  EXPECT_EQ(scratch.List(), std::vector<std::string>{"adir"});
}

TEST_F(ImageFileTest, FullDiskLeavesTheOldFile) {
  scratch.Write("tile.tsl", std::vector<uint8_t>{1, 2, 3});
  // The set answer is returned before the real file system is touched, so the old bytes survive
  // only if saving does nothing else to the file first.
  files_->replace_error = platform::FileError::kDiskFull;
  EXPECT_EQ(ErrorOf([&] { SaveImageFile(m, "tile.tsl", Counting(20), 0); }), kDiskFull);
  EXPECT_EQ(scratch.Read("tile.tsl"), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(FileErrorNumberTest, MapsEveryAnswer) {
  using platform::FileError;
  // kNotAFile and kIoError share one number. No row gives kBadFileNameOrNumber, the error expected
  // above for an empty name.
  const struct {
    FileError error;
    int number;
  } rows[] = {{FileError::kOk, 0},
              {FileError::kNotFound, kFileNotFound},
              {FileError::kPathNotFound, kPathNotFound},
              {FileError::kBadName, kBadFileName},
              {FileError::kAccessDenied, kPermissionDenied},
              {FileError::kNotAFile, kPathFileAccessError},
              {FileError::kDiskFull, kDiskFull},
              {FileError::kTooManyFiles, kTooManyFiles},
              {FileError::kIoError, kPathFileAccessError}};
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.error));
    EXPECT_EQ(FileErrorNumber(row.error), row.number);
  }
}

}  // namespace
}  // namespace tesselo::device
