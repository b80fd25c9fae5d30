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
  AsUnprivileged() : was_root_(geteuid() == 0) {
    if (was_root_) {
      EXPECT_EQ(setegid(65534), 0);
      EXPECT_EQ(seteuid(65534), 0);
    }
  }
  ~AsUnprivileged() {
    if (was_root_) {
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
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_;
    small.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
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
  return st.st_mode & 07777;
}

class ReplaceFileTest : public ::testing::Test {
 protected:
  ReplaceFileTest() {
    // Searchable for the unprivileged user of the permission tests.
    fs::permissions(scratch.path(), fs::perms(0755));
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

TEST_F(ReplaceFileTest, ReplacesTheFileThatDiffersOnlyInCase) {
  scratch.Write("Tile.TSL", "old contents, longer than the new");
  fs::create_directory("sub");
  scratch.Write("sub/Deep.tsl", "old");
  EXPECT_EQ(files.ReplaceFile("tile.tsl", Bytes("new")), FileError::kOk);
  EXPECT_EQ(files.ReplaceFile("sub/DEEP.TSL", Bytes("deep")), FileError::kOk);
  EXPECT_EQ(scratch.Read("Tile.TSL"), Bytes("new"));
  EXPECT_EQ(scratch.Read("sub/Deep.tsl"), Bytes("deep"));
  EXPECT_EQ(scratch.List(), (std::vector<std::string>{"Tile.TSL", "sub"}));
  EXPECT_EQ(std::distance(fs::directory_iterator("sub"), fs::directory_iterator()), 1);
}

TEST_F(ReplaceFileTest, ReplacesTheFileALinkLeadsTo) {
  fs::create_directory("games");
  scratch.Write("games/game.bas", "old");
  fs::create_symlink("games/game.bas", "game.bas");
  EXPECT_EQ(files.ReplaceFile("game.bas", Bytes("new")), FileError::kOk);
  EXPECT_TRUE(fs::is_symlink("game.bas"));
  EXPECT_EQ(scratch.Read("games/game.bas"), Bytes("new"));
  EXPECT_EQ(std::distance(fs::directory_iterator("games"), fs::directory_iterator()), 1)
      << "no temporary file left beside the linked file";
}

TEST_F(ReplaceFileTest, ClearsTemporaryFilesThatKilledSavesLeft) {
  scratch.Write("x.tsl", "old");
  scratch.Write(".x.tsl.tmpAbC123", "left by a save killed long ago");
  scratch.Write(".x.tsl.tmpXyZ789", "a save under way right now");
  scratch.Write(".y.tsl.tmpAbC123", "another file's");
  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(2);
  fs::last_write_time(".x.tsl.tmpAbC123", long_ago);
  fs::last_write_time(".y.tsl.tmpAbC123", long_ago);
  EXPECT_EQ(files.ReplaceFile("x.tsl", Bytes("new")), FileError::kOk);
  EXPECT_EQ(scratch.List(),
            (std::vector<std::string>{".x.tsl.tmpXyZ789", ".y.tsl.tmpAbC123", "x.tsl"}));
}

TEST_F(ReplaceFileTest, KeepsThePermissionBits) {
  scratch.Write("kept.tsl", "old");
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
  fs::permissions("ro", fs::perms(0555));
  fs::create_directory("adir");

  struct Row {
    std::string name;
    FileError error;
  };
  {
    AsUnprivileged nobody;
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
  fs::permissions(scratch.path(), fs::perms(0777));
  AsUnprivileged nobody;
  EXPECT_EQ(files.ReplaceFile("LOCKED.tsl", Bytes("new")), FileError::kAccessDenied);
  ExpectUntouched("locked.tsl", "old");
}

TEST_F(ReplaceFileTest, FullDiskKeepsTheOldFile) {
  scratch.Write("tile.tsl", "old");
  std::vector<uint8_t> big(4096, 0xAB);
  {
    FileSizeLimit limit(100);
    EXPECT_EQ(files.ReplaceFile("tile.tsl", big), FileError::kDiskFull);
  }
  ExpectUntouched("tile.tsl", "old");
  EXPECT_EQ(scratch.List(), std::vector<std::string>{"tile.tsl"});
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

// Rewriting: the old bytes with new ones standing from a position on, copied piece by piece.
struct RewriteCase {
  const char* label;
  const char* old_text;  // nullptr: no file
  uint64_t at;
  std::string bytes;
  std::string result;
};

void PrintTo(const RewriteCase& c, std::ostream* os) {
  *os << c.label;
}

class RewriteFileTest : public ReplaceFileTest,
                        public ::testing::WithParamInterface<RewriteCase> {};

TEST_P(RewriteFileTest, PutsTheBytesInPlaceAndKeepsTheRest) {
  const RewriteCase& c = GetParam();
  if (c.old_text != nullptr) scratch.Write("game.bas", c.old_text);
  // An old file is found letter case ignored; a new one takes the name as given.
  const char* name = c.old_text != nullptr ? "GAME.BAS" : "game.bas";
  ASSERT_EQ(files.RewriteFile(name, c.at, Bytes(c.bytes)), FileError::kOk);
  EXPECT_EQ(scratch.Read("game.bas"), Bytes(c.result));
  EXPECT_EQ(scratch.List(), std::vector<std::string>{"game.bas"}) << "no temporary file left";
}

INSTANTIATE_TEST_SUITE_P(Cases, RewriteFileTest,
                         ::testing::Values(RewriteCase{"new file", nullptr, 0, "text", "text"},
                                           RewriteCase{"at the end", "old", 3, "new", "oldnew"},
                                           RewriteCase{"over the middle",
                                                       "abc\x1A"
                                                       "defgh",
                                                       3, "XY", "abcXYefgh"},
                                           RewriteCase{"past the old end",
                                                       "abc\x1A"
                                                       "d",
                                                       3, "XYZ", "abcXYZ"},
                                           RewriteCase{"nothing new", "same", 4, "", "same"}),
                         [](const auto& info) {
                           std::string name = info.param.label;
                           for (char& ch : name) ch = ch == ' ' ? '_' : ch;
                           return name;
                         });

TEST_F(ReplaceFileTest, RewritingCopiesAFileLargerThanItsPieces) {
  std::string old(300000, 'x');
  for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>('a' + i % 23);
  scratch.Write("big.bas", old);
  ASSERT_EQ(files.RewriteFile("big.bas", 150001, Bytes("MID")), FileError::kOk);
  std::string want = old;
  want.replace(150001, 3, "MID");
  EXPECT_EQ(scratch.Read("big.bas"), Bytes(want));
}

TEST_F(ReplaceFileTest, RewritingAFifoOrADeviceIsRefused) {
  ASSERT_EQ(mkfifo("pipe.bas", 0644), 0);
  fs::create_symlink("/dev/zero", "zero.bas");
  EXPECT_EQ(files.RewriteFile("pipe.bas", 0, Bytes("x")), FileError::kNotAFile);
  EXPECT_EQ(files.RewriteFile("zero.bas", 0, Bytes("x")), FileError::kNotAFile);
  EXPECT_EQ(scratch.List(), (std::vector<std::string>{"pipe.bas", "zero.bas"}));
}

// Many files by one listing: each written as ReplaceFile writes it, the names looked up in the
// listing, the leftovers of killed saves cleared; a failure before the files are in place
// replaces none of them.
TEST_F(ReplaceFileTest, ManyFilesByOneListing) {
  scratch.Write("H1.tsl", "old");
  scratch.Write(".H1.tsl.tmpAbC123", "left by a save killed long ago");
  fs::last_write_time(".H1.tsl.tmpAbC123",
                      fs::file_time_type::clock::now() - std::chrono::hours(2));
  fs::create_directory("h3.tsl");
  DirectoryListing listing;
  ASSERT_EQ(files.ListDirectory("", listing), FileError::kOk);
  EXPECT_EQ(listing.Find("h1.tsl"), std::optional<std::string>("H1.tsl"));
  EXPECT_EQ(listing.Find("h2.tsl"), std::nullopt);
  const std::vector<FileToWrite> batch = {{"h1.tsl", Bytes("one")},
                                          {"h2.tsl", Bytes("two")},
                                          {"h3.tsl", Bytes("three")},
                                          {"h4.tsl", Bytes("four")}};
  size_t written = 9;
  EXPECT_EQ(files.ReplaceFiles(listing, batch, written), FileError::kNotAFile);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(scratch.Read("H1.tsl"), Bytes("old"));
  EXPECT_EQ(scratch.List(), (std::vector<std::string>{"H1.tsl", "h3.tsl"}));

  const std::vector<FileToWrite> good = {{"h1.tsl", Bytes("one")}, {"h2.tsl", Bytes("two")}};
  EXPECT_EQ(files.ReplaceFiles(listing, good, written), FileError::kOk);
  EXPECT_EQ(written, 2u);
  EXPECT_EQ(scratch.Read("H1.tsl"), Bytes("one"));
  EXPECT_EQ(scratch.Read("h2.tsl"), Bytes("two"));
  EXPECT_EQ(scratch.List(), (std::vector<std::string>{"H1.tsl", "h2.tsl", "h3.tsl"}));
}

// A new file never takes a name that is there already, of whatever kind.
TEST_F(ReplaceFileTest, NewFilesNeverReplaceOrFollowAName) {
  scratch.Write("taken.png", "mine");
  scratch.Write("TAKEN2.PNG", "mine too");
  fs::create_directory("elsewhere");
  fs::create_symlink("elsewhere/victim", "dangling.png");
  fs::create_directory("adir.png");
  for (const char* name : {"taken.png", "taken2.png", "dangling.png", "adir.png"}) {
    SCOPED_TRACE(name);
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
    FileSizeLimit limit(3);
    EXPECT_EQ(files.CreateNewFile("shot.png", Bytes("a whole picture")), FileError::kDiskFull);
  }
  EXPECT_TRUE(scratch.List().empty()) << "a part of the file, or its temporary file, was left";
}

}  // namespace
}  // namespace tesselo::platform
