#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/harness.h"

namespace tesselo::platform {
namespace {

namespace fs = std::filesystem;

// Opens for reading (or, with `existing`, as a file about to change) and reads it all.
std::string ReadThrough(FileSystem& files, const std::string& name, FileError& error,
                        bool existing = false) {
  std::unique_ptr<FileHandle> handle;
  error = existing ? files.OpenExisting(name, handle) : files.OpenForReading(name, handle);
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
        Row{"plain.txt/x", FileError::kPathNotFound}, Row{"adir", FileError::kNotAFile},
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

TEST_F(HostFilesTest, OpenExistingLooksOnlyInTheCurrentDirectory) {
  FileError error;
  EXPECT_EQ(ReadThrough(files, "HOUSE.TSL", error, true), "house");
  EXPECT_EQ(error, FileError::kOk);
  ReadThrough(files, "fontdata.dat", error, true);
  EXPECT_EQ(error, FileError::kNotFound);
  ReadThrough(files, "adir", error, true);
  EXPECT_EQ(error, FileError::kNotAFile);
}

// Only plain files are read; anything else is refused at once, before a read could wait on it.
struct SpecialEntry {
  const char* label;
  std::function<void()> make;  // makes "it.tsl"
  FileError error;
};

void PrintTo(const SpecialEntry& c, std::ostream* os) {
  *os << c.label;
}

class SpecialFiles : public HostFilesTest, public ::testing::WithParamInterface<SpecialEntry> {};

TEST_P(SpecialFiles, AreRefusedAtOnce) {
  GetParam().make();
  std::unique_ptr<FileHandle> handle;
  EXPECT_EQ(files.OpenForReading("it.tsl", handle), GetParam().error);
  EXPECT_EQ(files.OpenForReading("IT.TSL", handle), GetParam().error) << "through the case rule";
  EXPECT_EQ(files.OpenExisting("it.tsl", handle), GetParam().error);
  if (GetParam().error != FileError::kNotFound) {
    EXPECT_EQ(files.CheckWritable("it.tsl"), FileError::kNotAFile);
    EXPECT_EQ(files.ReplaceFile("it.tsl", std::vector<uint8_t>{1, 2}), FileError::kNotAFile);
    EXPECT_TRUE(fs::exists(fs::symlink_status("it.tsl"))) << "the entry was replaced";
  }
}

void MakeFifo() {
  ASSERT_EQ(mkfifo("it.tsl", 0644), 0);
}

// A FIFO that a writer holds open: a read of it would wait for that writer for ever.
void MakeFifoWithAWriter() {
  MakeFifo();
  static int writer = -1;
  if (writer >= 0) close(writer);
  writer = open("it.tsl", O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);
}

void MakeSocket() {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "it.tsl");
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, SpecialFiles,
    ::testing::Values(
        SpecialEntry{"directory", [] { fs::create_directory("it.tsl"); }, FileError::kNotAFile},
        SpecialEntry{"fifo", MakeFifo, FileError::kNotAFile},
        SpecialEntry{"fifo with a writer", MakeFifoWithAWriter, FileError::kNotAFile},
        SpecialEntry{"socket", MakeSocket, FileError::kNotAFile},
        SpecialEntry{"link to /dev/zero", [] { fs::create_symlink("/dev/zero", "it.tsl"); },
                     FileError::kNotAFile},
        SpecialEntry{"link to /dev/null", [] { fs::create_symlink("/dev/null", "it.tsl"); },
                     FileError::kNotAFile},
        SpecialEntry{"link to a directory", [] { fs::create_directory_symlink("adir", "it.tsl"); },
                     FileError::kNotAFile},
        SpecialEntry{"dangling link", [] { fs::create_symlink("nowhere.tsl", "it.tsl"); },
                     FileError::kNotFound}),
    [](const auto& info) {
      std::string name = info.param.label;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST_F(HostFilesTest, ALinkToAPlainFileIsThatFile) {
  fs::create_symlink("plain.txt", "link.txt");
  FileError error;
  EXPECT_EQ(ReadThrough(files, "link.txt", error), "plain");
  EXPECT_EQ(error, FileError::kOk);
}

TEST_F(HostFilesTest, AccentedLettersMatchWhateverTheirCase) {
  struct Row {
    const char* on_disk;
    const char* asked;
  };
  for (const Row& row : {Row{"caf\xC3\xA9.tsl", "CAF\xC3\x89.TSL"},
                         Row{"\xC3\x9C"
                             "ber.tsl",
                             "\xC3\xBC"
                             "BER.tsl"},
                         Row{"\xCE\xA3igma.tsl", "\xCF\x83IGMA.tsl"}}) {
    SCOPED_TRACE(row.on_disk);
    scratch.Write(row.on_disk, "accented");
    FileError error;
    EXPECT_EQ(ReadThrough(files, row.asked, error), "accented");
    EXPECT_EQ(files.NameOnDisk(row.asked), row.on_disk);
  }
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
