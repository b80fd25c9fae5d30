/*
 * Checks the host file system against things a POSIX disk can hold besides plain files, and
 * against names that differ in case alone. Each SpecialEntry makes "it.tsl" inside the fixture's
 * scratch directory, and one test body then tries to open, check and replace it. Further tests
 * cover links to plain files and the order of the default data directories. They rely on a disk
 * that tells case apart and on /proc.
 */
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
#include "platform/host_files_fixture.h"
#include "support/harness.h"

namespace tesselo::platform {
namespace {

namespace fs = std::filesystem;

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
  // A dangling link counts as no file, so the write checks are left out for it.
  if (GetParam().error != FileError::kNotFound) {
    EXPECT_EQ(files.CheckWritable("it.tsl"), FileError::kNotAFile);
    EXPECT_EQ(files.ReplaceFile("it.tsl", std::vector<uint8_t>{1, 2}), FileError::kNotAFile);
    // symlink_status looks at the entry itself and does not follow a link, so the name is checked
    // and not the link's target.
    EXPECT_TRUE(fs::exists(fs::symlink_status("it.tsl"))) << "the entry was replaced";
  }
}

void MakeFifo() {
  ASSERT_EQ(mkfifo("it.tsl", 0644), 0);
}

// A FIFO that a writer holds open: a read of it would wait for that writer for ever.
void MakeFifoWithAWriter() {
  MakeFifo();
  // The descriptor outlives the call because the FIFO must still have a writer while the test
  // opens it; the next call closes the one left from before. O_RDWR lets Linux open the FIFO with
  // no reader on the other side.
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
  // bind makes the entry on disk, and it stays there after the descriptor is closed.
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
      // GoogleTest wants letters, digits and underscores in a parameter's name, so "link to a
      // directory" becomes link_to_a_directory. The cast matters because isalnum is undefined for
      // negative char values.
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

// On a disk that tells letter case apart, the directory part must match exactly.
TEST_F(HostFilesTest, TheDirectoryPartIsMatchedExactly) {
  FileError error;
  ReadThrough(files, "SUB/pic.tsl", error);
  EXPECT_EQ(error, FileError::kPathNotFound);
}

TEST_F(HostFilesTest, SeveralCaseMatchesPickTheSameOneEveryTime) {
  // Neither name asked for below matches exactly. DUP.tsl comes before dup.TSL in byte order,
  // since D is below d, and is the expected pick though it was written second.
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
  // lexically_normal folds the "..": a program in /opt/bin would look in /opt/share/tesselo.
  EXPECT_EQ(without[1], (fs::path(exe_dir) / ".." / "share" / "tesselo").lexically_normal());
}

}  // namespace
}  // namespace tesselo::platform
