#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/harness.h"

namespace tesselo::platform {
namespace {

namespace fs = std::filesystem;

std::string ReadThrough(FileSystem& files, const std::string& name, FileError& error) {
  std::unique_ptr<FileHandle> handle;
  error = files.OpenForReading(name, handle);
  if (error != FileError::kOk) return "";
  std::string text;
  uint8_t chunk[3];  // small, so that reading goes on across several calls
  for (;;) {
    size_t got = 0;
    EXPECT_EQ(handle->Read(chunk, got), FileError::kOk);
    text.append(chunk, chunk + got);
    if (got < sizeof chunk) return text;
  }
}

class HostFilesTest : public ::testing::Test {
 protected:
  HostFilesTest() {
    fs::create_directory("sub");
    fs::create_directory("data");
    fs::create_directory("adir");
    scratch.Write("House.TSL", "house");
    scratch.Write("sub/Pic.Tsl", "pic");
    scratch.Write("plain.txt", "plain");
    scratch.Write("data/fontdata.dat", "font from data");
    scratch.Write("data/plain.txt", "plain from data");
  }

  testing::ScratchDir scratch;
  HostFileSystem files{{scratch.path() / "missing-data", scratch.path() / "data"}};
};

TEST_F(HostFilesTest, ReadsWithTheCaseRuleAndTheDataDirectories) {
  struct Row {
    std::string name;
    std::string text;
  };
  for (const Row& row :
       {Row{"House.TSL", "house"}, Row{"house.tsl", "house"}, Row{"HOUSE.tsl", "house"},
        Row{"sub/pic.tsl", "pic"}, Row{"plain.txt", "plain"}, Row{"fontdata.dat", "font from data"},
        Row{"FONTDATA.DAT", "font from data"}}) {
    SCOPED_TRACE(row.name);
    FileError error;
    EXPECT_EQ(ReadThrough(files, row.name, error), row.text);
    EXPECT_EQ(error, FileError::kOk);
  }
}

TEST_F(HostFilesTest, ReadErrors) {
  struct Row {
    std::string name;
    FileError error;
  };
  for (const Row& row :
       {Row{"", FileError::kBadName}, Row{"missing.tsl", FileError::kNotFound},
        Row{"nodir/x.tsl", FileError::kPathNotFound}, Row{"SUB/pic.tsl", FileError::kPathNotFound},
        Row{"plain.txt/x", FileError::kPathNotFound}, Row{"adir", FileError::kAccessDenied},
        Row{std::string(300, 'n'), FileError::kBadName}}) {
    SCOPED_TRACE(row.name);
    FileError error;
    ReadThrough(files, row.name, error);
    EXPECT_EQ(error, row.error);
  }
}

TEST_F(HostFilesTest, SizeOfAnOpenFile) {
  std::unique_ptr<FileHandle> handle;
  ASSERT_EQ(files.OpenForReading("house.tsl", handle), FileError::kOk);
  uint64_t size = 0;
  EXPECT_EQ(handle->Size(size), FileError::kOk);
  EXPECT_EQ(size, 5u);
}

TEST_F(HostFilesTest, ReadExistingLooksOnlyInTheCurrentDirectory) {
  std::vector<uint8_t> bytes;
  EXPECT_EQ(files.ReadExisting("HOUSE.TSL", bytes), FileError::kOk);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "house");
  EXPECT_EQ(files.ReadExisting("fontdata.dat", bytes), FileError::kNotFound);
  EXPECT_EQ(files.ReadExisting("adir", bytes), FileError::kAccessDenied);

  std::string big(20000, 'q');
  scratch.Write("big.bas", big);
  EXPECT_EQ(files.ReadExisting("big.bas", bytes), FileError::kOk);
  EXPECT_EQ(bytes.size(), big.size());
}

TEST_F(HostFilesTest, NameOnDiskSpellsTheExistingFile) {
  EXPECT_EQ(files.NameOnDisk("house.tsl"), "House.TSL");
  EXPECT_EQ(files.NameOnDisk("sub/PIC.TSL"), "sub/Pic.Tsl");
  EXPECT_EQ(files.NameOnDisk("new.tsl"), "new.tsl");
  EXPECT_EQ(files.NameOnDisk("fontdata.dat"), "fontdata.dat") << "data directory not consulted";
}

TEST_F(HostFilesTest, SeveralCaseMatchesPickTheSameOneEveryTime) {
  scratch.Write("dup.TSL", "upper");
  scratch.Write("DUP.tsl", "lower");
  EXPECT_EQ(files.NameOnDisk("Dup.tsl"), "DUP.tsl");
  FileError error;
  EXPECT_EQ(ReadThrough(files, "dup.tsl", error), "lower");
}

TEST(DataDirectories, EnvironmentFirstThenBesideTheProgram) {
  std::string exe_dir = fs::read_symlink("/proc/self/exe").parent_path().string();
  setenv("TESSELO_DATA", "/somewhere/data", 1);
  std::vector<fs::path> with_env = DefaultDataDirectories();
  unsetenv("TESSELO_DATA");
  std::vector<fs::path> without = DefaultDataDirectories();

  ASSERT_EQ(with_env.size(), 3u);
  EXPECT_EQ(with_env[0], "/somewhere/data");
  EXPECT_EQ(with_env[1], exe_dir);
  ASSERT_EQ(without.size(), 2u);
  EXPECT_EQ(without[0], exe_dir);
  EXPECT_EQ(without[1], (fs::path(exe_dir) / ".." / "share" / "tesselo").lexically_normal());
}

}  // namespace
}  // namespace tesselo::platform
