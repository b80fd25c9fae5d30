// New files where the file system has no hard links (FAT and exFAT drives, CIFS shares): a
// screenshot still takes the first free name, whole, and never an existing name.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/screen_files.h"
#include "support/harness.h"

namespace tesselo::platform {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(std::string_view s) {
  return {s.begin(), s.end()};
}

// The real file system, whose link() fails as one without hard links makes it fail.
class NoLinkFiles : public HostFileSystem {
 public:
  // `error` is the errno that each link attempt reports; everything else works as in
  // HostFileSystem.
  explicit NoLinkFiles(int error) : HostFileSystem({}), error_(error) {}
  // Proves that the override was reached, since the file checks alone would also pass if no link
  // had been asked for.
  int links_tried = 0;

 protected:
  // Fails the way link(2) does, with -1 and the reason in errno, and makes no link whatever the
  // two names are.
  int HardLink(const std::string&, const std::string&) override {
    ++links_tried;
    errno = error_;
    return -1;
  }

 private:
  int error_;
};

struct LinkError {
  const char* name;
  int error;
};

void PrintTo(const LinkError& e, std::ostream* os) {
  *os << e.name;
}

class NoHardLinksTest : public ::testing::TestWithParam<LinkError> {
 protected:
  testing::ScratchDir scratch;
  VideoMemory video;
};

// Two saves must give two numbered files, so the second has to notice the first one's name without
// a link telling it so.
TEST_P(NoHardLinksTest, NewFilesAreStillMadeWholeUnderAFreeName) {
  NoLinkFiles files(GetParam().error);
  EXPECT_EQ(SaveScreenshot(video, files), "Screenshot saved as tesselo-001.png");
  EXPECT_EQ(SaveScreenshot(video, files), "Screenshot saved as tesselo-002.png");
  // At least one link per screenshot; the exact number is left open.
  EXPECT_GE(files.links_tried, 2);
  EXPECT_EQ(scratch.Read("tesselo-001.png"), EncodeScreenPng(video));
  EXPECT_EQ(scratch.Read("tesselo-002.png"), EncodeScreenPng(video));
  EXPECT_EQ(scratch.List(), (std::vector<std::string>{"tesselo-001.png", "tesselo-002.png"}))
      << "no placeholder or temporary file left";

  scratch.Write("taken.png", "mine");
  // The way round the missing link must refuse a taken name too, and line up with the error a
  // refused link would give.
  EXPECT_EQ(files.CreateNewFile("taken.png", Bytes("new")), FileError::kAlreadyExists);
  EXPECT_EQ(scratch.Read("taken.png"), Bytes("mine"));
}

// The file system without links, killed as it moves the finished screenshot over its
// placeholder: what a crash at the worst moment leaves.
class KilledAtTheMove : public NoLinkFiles {
 public:
  KilledAtTheMove() : NoLinkFiles(EPERM) {}

 protected:
  FileError Rename(const std::string&, const std::string&) override {
    std::raise(SIGKILL);
    return FileError::kIoError;
  }
};

// Takes a screenshot in a child process that is killed half way.
void KillAScreenshot(const VideoMemory& video) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    KilledAtTheMove files;
    SaveScreenshot(video, files);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the screenshot was not killed";
}

// The temporary files beside the others.
std::vector<std::string> Temporaries(const std::vector<std::string>& names) {
  std::vector<std::string> temps;
  for (const std::string& name : names) {
    if (name.rfind(".tesselo-", 0) == 0) temps.push_back(name);
  }
  return temps;
}

void AgeTemporaries(const testing::ScratchDir& scratch) {
  for (const std::string& temp : Temporaries(scratch.List())) {
    fs::last_write_time(temp, fs::file_time_type::clock::now() - std::chrono::hours(2));
  }
}

// A screenshot killed on a drive without links leaves its placeholder and its temporary file;
// the next screenshot clears the temporary file away and takes the empty placeholder again.
TEST_P(NoHardLinksTest, AKilledScreenshotLeavesNothingAfterTheNext) {
  KillAScreenshot(video);
  const std::vector<std::string> left = scratch.List();
  ASSERT_EQ(Temporaries(left).size(), 1u);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_TRUE(scratch.Read("tesselo-001.png").empty()) << "the placeholder is empty";
  AgeTemporaries(scratch);

  NoLinkFiles files(GetParam().error);
  EXPECT_EQ(SaveScreenshot(video, files), "Screenshot saved as tesselo-001.png");
  EXPECT_EQ(scratch.List(), std::vector<std::string>{"tesselo-001.png"});
  EXPECT_EQ(scratch.Read("tesselo-001.png"), EncodeScreenPng(video));
}

// The leftovers are cleared even when the name itself is then passed over, as one of the
// user's files now has it.
TEST_P(NoHardLinksTest, LeftoversGoEvenWhenTheNameIsTaken) {
  KillAScreenshot(video);
  AgeTemporaries(scratch);
  scratch.Write("tesselo-001.png", "the user's own");

  NoLinkFiles files(GetParam().error);
  EXPECT_EQ(SaveScreenshot(video, files), "Screenshot saved as tesselo-002.png");
  EXPECT_EQ(scratch.List(), (std::vector<std::string>{"tesselo-001.png", "tesselo-002.png"}));
  EXPECT_EQ(scratch.Read("tesselo-001.png"), Bytes("the user's own"));
}

INSTANTIATE_TEST_SUITE_P(Errors, NoHardLinksTest,
                         ::testing::Values(LinkError{"EPERM", EPERM}, LinkError{"ENOTSUP", ENOTSUP},
                                           LinkError{"EOPNOTSUPP", EOPNOTSUPP},
                                           LinkError{"ENOSYS", ENOSYS}),
                         [](const ::testing::TestParamInfo<LinkError>& info) {
                           // Named by the text and not the number, because on Linux ENOTSUP and
                           // EOPNOTSUPP have the same value and test names must differ.
                           return std::string(info.param.name);
                         });

// A link refused for another reason is that reason, told as it is; nothing is left behind.
TEST(NoHardLinks, OtherLinkFailuresAreReportedAsThemselves) {
  testing::ScratchDir scratch;
  struct Row {
    int error;
    FileError expected;
  };
  // The directory is empty in each round, so even kAlreadyExists can come only from the errno of
  // the link, not from a file that is there.
  for (const Row& row : {Row{EACCES, FileError::kAccessDenied}, Row{ENOSPC, FileError::kDiskFull},
                         Row{EEXIST, FileError::kAlreadyExists}, Row{EIO, FileError::kIoError}}) {
    SCOPED_TRACE(std::strerror(row.error));
    NoLinkFiles files(row.error);
    EXPECT_EQ(files.CreateNewFile("shot.png", Bytes("picture")), row.expected);
    EXPECT_TRUE(scratch.List().empty());
  }
}

// A real exFAT file system, through FUSE on a loop device, as a USB stick is mounted.
class ExfatDrive {
 public:
  // Each step needs the one before it. The first that fails leaves its reason in why_not_ and
  // returns with mounted_ still false, and the destructor then undoes just what was reached.
  explicit ExfatDrive(const fs::path& where)
      : image_(where / "drive.img"), mount_(where / "drive") {
    if (geteuid() != 0) {
      why_not_ = "mounting needs root";
      return;
    }
    fs::create_directory(mount_);
    const std::string image = image_.string();
    if (!Run("truncate -s 8M '" + image + "' && mkfs.exfat '" + image + "'")) {
      why_not_ = "mkfs.exfat (package exfatprogs) could not make the image";
      return;
    }
    // Prints the device it chose, such as /dev/loop0, which the mount and the later detach both
    // need.
    loop_ = Output("losetup -f --show '" + image + "'");
    if (loop_.empty()) {
      why_not_ = "losetup found no free loop device";
      return;
    }
    // On failure here loop_ is already set, so the destructor still gives the device back.
    if (!Run("mount.exfat-fuse '" + loop_ + "' '" + mount_.string() + "'")) {
      why_not_ = "mount.exfat-fuse (package exfat-fuse) could not mount it";
      return;
    }
    mounted_ = true;
  }
  // Unmounts before detaching, as the mount uses the device. MNT_DETACH works even when the drive
  // is still the current directory, as after a failed ASSERT in the test.
  ~ExfatDrive() {
    if (mounted_) ::umount2(mount_.c_str(), MNT_DETACH);
    if (!loop_.empty()) Run("losetup -d '" + loop_ + "'");
  }
  // A copy would unmount and detach the same device a second time.
  ExfatDrive(const ExfatDrive&) = delete;
  ExfatDrive& operator=(const ExfatDrive&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why_not() const { return why_not_; }
  const fs::path& path() const { return mount_; }

 private:
  // True only for exit status 0, so a tool that is not installed counts as a failure like any
  // other.
  static bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
  }
  // Gives what the command printed without the newline at its end, which would otherwise become
  // part of the device name. Empty means that the command could not be started or printed nothing.
  static std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
      ::pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
  }

  fs::path image_;
  fs::path mount_;
  std::string loop_;
  std::string why_not_;
  bool mounted_ = false;
};

class ExfatTest : public ::testing::Test {
 protected:
  testing::ScratchDir scratch;
  // Declared after scratch: it is built inside that directory and must be unmounted before scratch
  // is destroyed.
  ExfatDrive drive{scratch.path()};
};

TEST_F(ExfatTest, ScreenshotsAndSavesWorkOnAnExfatDrive) {
  if (!drive.mounted()) GTEST_SKIP() << "no exFAT drive to test on: " << drive.why_not();
  fs::current_path(drive.path());
  scratch.Write("drive/probe", "x");
  // If the drive could make hard links, the rest would pass without testing how files are made
  // when there are none.
  ASSERT_NE(::link("probe", "probe2"), 0) << "this exFAT has hard links after all";
  fs::remove("probe");
  HostFileSystem files({});
  VideoMemory video;
  EXPECT_EQ(SaveScreenshot(video, files), "Screenshot saved as tesselo-001.png");
  EXPECT_EQ(SaveScreenshot(video, files), "Screenshot saved as tesselo-002.png");
  EXPECT_EQ(files.ReplaceFile("house.tsl", Bytes("tile")), FileError::kOk);
  // Differs from the first screenshot only in letter case, and so must count as the same name.
  EXPECT_EQ(files.CreateNewFile("TESSELO-001.PNG", Bytes("x")), FileError::kAlreadyExists);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  // A directory is listed in no particular order, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"house.tsl", "tesselo-001.png", "tesselo-002.png"}));
  EXPECT_EQ(testing::ReadFileBytes("tesselo-002.png"), EncodeScreenPng(video));
  // Leaves the drive, so that it is not in use when it is unmounted.
  fs::current_path(scratch.path());
}

}  // namespace
}  // namespace tesselo::platform
