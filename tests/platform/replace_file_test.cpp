/*
 * Checks on a real POSIX disk that writing a file either succeeds whole or leaves the directory as
 * it was, with no temporary file behind. Each test sets up names and modes in a scratch directory,
 * makes the call, then compares contents, modes and the list of names. Some failures need the
 * process itself changed: guard objects switch the effective user or limit the file size and undo
 * this in their destructors. Their scopes therefore decide which lines run under the restriction,
 * and the fixture handles the umask in the same way.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/faulty_files.h"
#include "support/harness.h"

namespace tesselo::platform {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(std::string_view s) {
  return {s.begin(), s.end()};
}

// Root ignores permission bits; for the tests that need them the process acts as nobody.
class AsUnprivileged {
 public:
  // Only the effective ids change, so the process can become root again later. When it does not
  // run as root, the guard does nothing, as permission bits already apply.
  AsUnprivileged() : was_root_(geteuid() == 0) {
    if (was_root_) {
      // The group goes first: once the user is no longer root, the process may not change to this
      // group.
      EXPECT_EQ(setegid(65534), 0);
      EXPECT_EQ(seteuid(65534), 0);
    }
  }
  ~AsUnprivileged() {
    if (was_root_) {
      // The reverse order of the constructor: root's user id has to be back before the group can
      // be set.
      EXPECT_EQ(seteuid(0), 0);
      EXPECT_EQ(setegid(0), 0);
    }
  }

 private:
  bool was_root_;
};

// Files may grow to `limit` bytes only, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &old_);
    // By default the signal for passing the limit kills the process. Ignored, it lets the write
    // fail with an error the file code can report.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    // Copying the old limits keeps the hard limit as it is. Only the soft one is lowered, so it
    // can be raised again without privileges.
    rlimit small = old_;
    small.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    // The limit is lifted before the signal gets its old handler back, so no write can meet the
    // limit while the signal would kill.
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  void (*old_handler_)(int);
};

mode_t ModeOf(const std::string& name) {
  struct stat st {};
  stat(name.c_str(), &st);
  // Drops the file type and keeps the permission bits with setuid, setgid and sticky.
  return st.st_mode & 07777;
}

class ReplaceFileTest : public ::testing::Test {
 protected:
  ReplaceFileTest() {
    // Searchable for the unprivileged user of the permission tests.
    fs::permissions(scratch.path(), fs::perms(0755));
    // Fixes the mode of new files whatever the user's own umask is: 0666 without 022 gives 0644.
    old_umask_ = umask(022);
  }
  ~ReplaceFileTest() override { umask(old_umask_); }

  void ExpectUntouched(const std::string& name, std::string_view old_text) {
    EXPECT_EQ(scratch.Read(name), Bytes(old_text));
  }

  testing::ScratchDir scratch;
  HostFileSystem files{{}};
  mode_t old_umask_;
};

TEST_F(ReplaceFileTest, CreatesANewFileWithTheUsualMode) {
  EXPECT_EQ(files.ReplaceFile("new.tsl", Bytes("tile")), FileError::kOk);
  EXPECT_EQ(scratch.Read("new.tsl"), Bytes("tile"));
  EXPECT_EQ(ModeOf("new.tsl"), 0644u);
  EXPECT_EQ(scratch.List(), std::vector<std::string>{"new.tsl"}) << "no temporary file left";
}

TEST_F(ReplaceFileTest, ReplacesTheFileALinkLeadsTo) {
  fs::create_directory("games");
  scratch.Write("games/game.bas", "old");
  fs::create_symlink("games/game.bas", "game.bas");
  EXPECT_EQ(files.ReplaceFile("game.bas", Bytes("new")), FileError::kOk);
  EXPECT_TRUE(fs::is_symlink("game.bas"));
  EXPECT_EQ(scratch.Read("games/game.bas"), Bytes("new"));
  // Counts the entries of the linked file's own directory, which the listing of the scratch
  // directory would not show.
  EXPECT_EQ(std::distance(fs::directory_iterator("games"), fs::directory_iterator()), 1)
      << "no temporary file left beside the linked file";
}

TEST_F(ReplaceFileTest, KeepsThePermissionBits) {
  scratch.Write("kept.tsl", "old");
  // None of these is 0644, the mode a new file gets under this umask, so a replacement that lost
  // the old mode would show.
  for (mode_t mode : {0600u, 0640u, 0755u, 0604u}) {
    SCOPED_TRACE(mode);
    chmod("kept.tsl", mode);
    EXPECT_EQ(files.ReplaceFile("kept.tsl", Bytes("new")), FileError::kOk);
    EXPECT_EQ(ModeOf("kept.tsl"), mode);
  }
}

TEST_F(ReplaceFileTest, FailuresLeaveTheOldFileAndNoTemporaryFile) {
  scratch.Write("tile.tsl", "old");
  fs::create_directory("ro");
  scratch.Write("ro/tile.tsl", "old");
  // Without write permission on the directory no name in it can be added or replaced, whatever the
  // mode of the file.
  fs::permissions("ro", fs::perms(0555));
  fs::create_directory("adir");

  struct Row {
    std::string name;
    FileError error;
  };
  {
    AsUnprivileged nobody;
    // `ADIR` finds `adir`, as names are looked up without regard to case. The name of 300 letters
    // is longer than the 255 bytes common file systems allow.
    for (const Row& row :
         {Row{"ro/tile.tsl", FileError::kAccessDenied}, Row{"ro/new.tsl", FileError::kAccessDenied},
          Row{"adir", FileError::kNotAFile}, Row{"ADIR", FileError::kNotAFile},
          Row{"nodir/tile.tsl", FileError::kPathNotFound}, Row{"", FileError::kBadName},
          Row{std::string(300, 'n'), FileError::kBadName}}) {
      SCOPED_TRACE(row.name);
      EXPECT_EQ(files.ReplaceFile(row.name, Bytes("new")), row.error);
    }
  }
  ExpectUntouched("ro/tile.tsl", "old");
  EXPECT_EQ(std::distance(fs::directory_iterator("ro"), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::is_directory("adir"));
  EXPECT_TRUE(fs::is_empty("adir"));
  EXPECT_EQ(scratch.List(), (std::vector<std::string>{"adir", "ro", "tile.tsl"}));
}

TEST_F(ReplaceFileTest, ReadOnlyFileIsRefused) {
  scratch.Write("locked.tsl", "old");
  chmod("locked.tsl", 0444);
  // The directory lets everyone replace names, so the refusal can come only from the file's own
  // mode, 0444.
  fs::permissions(scratch.path(), fs::perms(0777));
  AsUnprivileged nobody;
  EXPECT_EQ(files.ReplaceFile("LOCKED.tsl", Bytes("new")), FileError::kAccessDenied);
  ExpectUntouched("locked.tsl", "old");
}

TEST_F(ReplaceFileTest, FullDiskKeepsTheOldFile) {
  scratch.Write("tile.tsl", "old");
  std::vector<uint8_t> big(4096, 0xAB);
  {
    // The 4096 bytes pass the limit of 100 part way, so the failure comes after writing has begun.
    // The scope ends before the checks, which run without the limit.
    FileSizeLimit limit(100);
    EXPECT_EQ(files.ReplaceFile("tile.tsl", big), FileError::kDiskFull);
  }
  ExpectUntouched("tile.tsl", "old");
  EXPECT_EQ(scratch.List(), std::vector<std::string>{"tile.tsl"});
}

// In a sticky directory (as /tmp is) only a file's owner may replace it. A batch that meets such
// a file in the middle leaves the files before it as they were, and names that file.
TEST_F(ReplaceFileTest, ABatchStoppedByAStickyDirectoryChangesNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a second user's file: run as root";
  fs::create_directory("shared");
  fs::permissions("shared", fs::perms(01777));
  scratch.Write("shared/hero1.tsl", "old one");
  scratch.Write("shared/hero2.tsl", "old two, root's");
  // This one belongs to the unprivileged user and could be replaced, so the batch fails only at
  // its second file.
  ASSERT_EQ(chown("shared/hero1.tsl", 65534, 65534), 0);
  chmod("shared/hero2.tsl", 0666);  // writable, but not ours to replace
  const auto before = testing::SnapshotTree(scratch.path());
  const std::vector<FileToWrite> batch = {{"shared/hero1.tsl", Bytes("one")},
                                          {"shared/hero2.tsl", Bytes("two")},
                                          {"shared/hero3.tsl", Bytes("three")}};
  // No index in the batch, so a call that forgot to set it would be noticed.
  size_t failed = 99;
  {
    AsUnprivileged nobody;
    DirectoryListing listing;
    // The listing is taken as the unprivileged user, the same one that then asks for the
    // replacement.
    ASSERT_EQ(files.ListDirectory("shared/", listing), FileError::kOk);
    EXPECT_EQ(files.ReplaceFiles(listing, batch, failed), FileError::kAccessDenied);
  }
  EXPECT_EQ(failed, 1u) << "the file that could not be replaced is hero2.tsl";
  // Also proves that hero3.tsl, which did not exist before, was not created.
  EXPECT_EQ(testing::SnapshotTree(scratch.path()), before);
}

TEST_F(ReplaceFileTest, CheckWritableChangesNothing) {
  scratch.Write("tile.tsl", "old");
  scratch.Write("locked.tsl", "old");
  chmod("locked.tsl", 0444);
  fs::create_directory("ro");
  fs::permissions("ro", fs::perms(0555));
  fs::create_directory("adir");
  // Open to everyone, so that only the modes above refuse the unprivileged user.
  fs::permissions(scratch.path(), fs::perms(0777));
  chmod("tile.tsl", 0666);

  struct Row {
    std::string name;
    FileError error;
  };
  {
    AsUnprivileged nobody;
    // `new.tsl` could be written, yet it must not appear in the listing afterwards. In
    // `tile.tsl/x` a file stands where a folder should be, which counts as a missing path.
    for (const Row& row :
         {Row{"new.tsl", FileError::kOk}, Row{"TILE.tsl", FileError::kOk},
          Row{"locked.tsl", FileError::kAccessDenied}, Row{"ro/new.tsl", FileError::kAccessDenied},
          Row{"adir", FileError::kNotAFile}, Row{"nodir/new.tsl", FileError::kPathNotFound},
          Row{"tile.tsl/x", FileError::kPathNotFound}, Row{"", FileError::kBadName}}) {
      SCOPED_TRACE(row.name);
      EXPECT_EQ(files.CheckWritable(row.name), row.error);
    }
  }
  EXPECT_EQ(scratch.List(), (std::vector<std::string>{"adir", "locked.tsl", "ro", "tile.tsl"}));
  ExpectUntouched("tile.tsl", "old");
}

// Opening a FIFO for writing normally waits for a reader, so a rewrite that did not refuse it
// could hang here. The device is reached through a link, so the kind of the link's target is what
// counts.
TEST_F(ReplaceFileTest, RewritingAFifoOrADeviceIsRefused) {
  ASSERT_EQ(mkfifo("pipe.bas", 0644), 0);
  fs::create_symlink("/dev/zero", "zero.bas");
  EXPECT_EQ(files.RewriteFile("pipe.bas", 0, Bytes("x")), FileError::kNotAFile);
  EXPECT_EQ(files.RewriteFile("zero.bas", 0, Bytes("x")), FileError::kNotAFile);
  EXPECT_EQ(scratch.List(), (std::vector<std::string>{"pipe.bas", "zero.bas"}));
}

// A new file never takes a name that is there already, of whatever kind.
TEST_F(ReplaceFileTest, NewFilesNeverReplaceOrFollowAName) {
  scratch.Write("taken.png", "mine");
  scratch.Write("TAKEN2.PNG", "mine too");
  fs::create_directory("elsewhere");
  // The link's target does not exist. Creating a file by simply opening this name would follow the
  // link and make `elsewhere/victim`.
  fs::create_symlink("elsewhere/victim", "dangling.png");
  fs::create_directory("adir.png");
  for (const char* name : {"taken.png", "taken2.png", "dangling.png", "adir.png"}) {
    SCOPED_TRACE(name);
    // Only success is ruled out here, for four kinds of name: the same spelling, another letter
    // case, a dangling link and a directory.
    EXPECT_NE(files.CreateNewFile(name, Bytes("picture")), FileError::kOk);
  }
  EXPECT_EQ(scratch.Read("taken.png"), Bytes("mine"));
  EXPECT_EQ(scratch.Read("TAKEN2.PNG"), Bytes("mine too"));
  EXPECT_FALSE(fs::exists("elsewhere/victim")) << "the link was followed";
  EXPECT_TRUE(fs::is_symlink("dangling.png"));
  EXPECT_EQ(files.CreateNewFile("dangling.png", Bytes("x")), FileError::kAlreadyExists);

  ASSERT_EQ(files.CreateNewFile("fresh.png", Bytes("picture")), FileError::kOk);
  EXPECT_EQ(scratch.Read("fresh.png"), Bytes("picture"));
  EXPECT_EQ(scratch.List(), (std::vector<std::string>{"TAKEN2.PNG", "adir.png", "dangling.png",
                                                      "elsewhere", "fresh.png", "taken.png"}));
}

TEST_F(ReplaceFileTest, ANewFileOnAFullDiskIsNotThereAtAll) {
  {
    // Three of the 15 bytes fit, so a file written directly under its final name would be left cut
    // short.
    FileSizeLimit limit(3);
    EXPECT_EQ(files.CreateNewFile("shot.png", Bytes("a whole picture")), FileError::kDiskFull);
  }
  EXPECT_TRUE(scratch.List().empty()) << "a part of the file, or its temporary file, was left";
}

}  // namespace
}  // namespace tesselo::platform
