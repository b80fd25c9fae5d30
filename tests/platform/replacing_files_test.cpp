// Replacing and rewriting files on plain files and directories, which every system has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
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

// Relative names refer to the scratch directory, both for `files` and for std::filesystem, so the
// tests can mix the two. RewriteFileTest builds on this fixture as well.
class ReplacingFilesTest : public ::testing::Test {
 protected:
  testing::ScratchDir scratch;
  HostFileSystem files{{}};
};

TEST_F(ReplacingFilesTest, ReplacesTheFileThatDiffersOnlyInCase) {
  // Longer than the new text, so that writing over it without cutting it off would leave a tail
  // behind.
  scratch.Write("Tile.TSL", "old contents, longer than the new");
  fs::create_directory("sub");
  scratch.Write("sub/Deep.tsl", "old");
  EXPECT_EQ(files.ReplaceFile("tile.tsl", Bytes("new")), FileError::kOk);
  EXPECT_EQ(files.ReplaceFile("sub/DEEP.TSL", Bytes("deep")), FileError::kOk);
  EXPECT_EQ(scratch.Read("Tile.TSL"), Bytes("new"));
  EXPECT_EQ(scratch.Read("sub/Deep.tsl"), Bytes("deep"));
  // Where letter case counts, a second file named tile.tsl would show up here.
  EXPECT_EQ(scratch.List(), (std::vector<std::string>{"Tile.TSL", "sub"}));
  EXPECT_EQ(std::distance(fs::directory_iterator("sub"), fs::directory_iterator()), 1);
}

TEST_F(ReplacingFilesTest, ClearsTemporaryFilesThatKilledSavesLeft) {
  scratch.Write("x.tsl", "old");
  scratch.Write(".x.tsl.tmpAbC123", "left by a save killed long ago");
  scratch.Write(".x.tsl.tmpXyZ789", "a save under way right now");
  scratch.Write(".y.tsl.tmpAbC123", "another file's");
  // Age is what tells a leftover from a save still running in another process: two hours is old
  // enough to be cleared, and the file just written must stay.
  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(2);
  fs::last_write_time(".x.tsl.tmpAbC123", long_ago);
  // As old as the one that is cleared, so only its belonging to y.tsl can spare it.
  fs::last_write_time(".y.tsl.tmpAbC123", long_ago);
  EXPECT_EQ(files.ReplaceFile("x.tsl", Bytes("new")), FileError::kOk);
  EXPECT_EQ(scratch.List(),
            (std::vector<std::string>{".x.tsl.tmpXyZ789", ".y.tsl.tmpAbC123", "x.tsl"}));
}

// The file system that looks, as each file is moved into place, at the temporary files still
// waiting beside it.
class WatchingMoves : public HostFileSystem {
 public:
  WatchingMoves() : HostFileSystem({}) {}
  std::vector<std::pair<std::string, bool>> waiting;  // name, marked as temporary

 protected:
  FileError Rename(const std::string& from, const std::string& to) override {
    for (const auto& entry : fs::directory_iterator(".")) {
      const std::string name = entry.path().filename().string();
      if (name.find(".tmp") != std::string::npos && name != from) {
        waiting.emplace_back(name, testing::MarkedTemporary(entry.path()));
      }
    }
    return HostFileSystem::Rename(from, to);
  }
};

// A temporary file is hidden while it waits (on Windows, where a leading dot hides nothing,
// hidden and temporary); the file it becomes is not.
TEST_F(ReplacingFilesTest, TemporaryFilesAreHiddenAndTheFilesTheyBecomeAreNot) {
  WatchingMoves watching;
  DirectoryListing listing;
  ASSERT_EQ(watching.ListDirectory("", listing), FileError::kOk);
  const std::vector<FileToWrite> batch = {{"h1.tsl", Bytes("one")}, {"h2.tsl", Bytes("two")}};
  size_t failed = 0;
  ASSERT_EQ(watching.ReplaceFiles(listing, batch, failed), FileError::kOk);
  ASSERT_FALSE(watching.waiting.empty()) << "h2.tsl's temporary file waits as h1.tsl is moved";
  for (const auto& [name, marked] : watching.waiting) EXPECT_TRUE(marked) << name;
  for (const char* name : {"h1.tsl", "h2.tsl"}) {
    EXPECT_FALSE(testing::MarkedTemporary(name)) << name;
  }
  EXPECT_EQ(scratch.List(), (std::vector<std::string>{"h1.tsl", "h2.tsl"}));
}

// The real file system, with the directories it syncs written down.
class SyncedDirectories : public HostFileSystem {
 public:
  SyncedDirectories() : HostFileSystem({}) {}
  std::vector<std::string> synced;

 protected:
  void SyncDirectory(const std::string& dir) override {
    synced.push_back(dir);
    HostFileSystem::SyncDirectory(dir);
  }
};

// A link stays a link, on every system: the file it leads to is the one replaced, and the batch
// leaves nothing beside it; each directory that received a file, the one the link leads into
// too, is synced.
TEST_F(ReplacingFilesTest, ReplacesTheFilesLinksLeadTo) {
  fs::create_directory("games");
  scratch.Write("games/game.bas", "old");
  scratch.Write("games/h1.tsl", "old");
  std::error_code error;
  fs::create_symlink(fs::path("games") / "game.bas", "game.bas", error);
  if (!error) fs::create_symlink(fs::path("games") / "h1.tsl", "h1.tsl", error);
  if (error) GTEST_SKIP() << "no links here: " << error.message();
  EXPECT_EQ(files.ReplaceFile("game.bas", Bytes("new")), FileError::kOk);
  SyncedDirectories syncing;
  DirectoryListing listing;
  ASSERT_EQ(syncing.ListDirectory("", listing), FileError::kOk);
  size_t failed = 0;
  const std::vector<FileToWrite> batch = {{"h1.tsl", Bytes("one")}, {"h2.tsl", Bytes("two")}};
  EXPECT_EQ(syncing.ReplaceFiles(listing, batch, failed), FileError::kOk);
  ASSERT_EQ(syncing.synced.size(), 2u);
  std::vector<fs::path> synced;
  for (const std::string& dir : syncing.synced)
    synced.push_back(fs::canonical(testing::Utf8Path(dir)));
  std::sort(synced.begin(), synced.end());
  EXPECT_EQ(synced, (std::vector<fs::path>{fs::canonical("."), fs::canonical("games")}));
  for (const char* link : {"game.bas", "h1.tsl"}) EXPECT_TRUE(fs::is_symlink(link)) << link;
  EXPECT_EQ(scratch.Read("games/game.bas"), Bytes("new"));
  EXPECT_EQ(scratch.Read("games/h1.tsl"), Bytes("one"));
  EXPECT_EQ(scratch.Read("h2.tsl"), Bytes("two"));
  EXPECT_EQ(std::distance(fs::directory_iterator("games"), fs::directory_iterator()), 2)
      << "something was left beside the linked files";
}

// Rewriting: the old bytes with new ones standing from a position on, copied piece by piece.
struct RewriteCase {
  // Also becomes the test's name, once its spaces are replaced.
  const char* label;
  const char* old_text;  // nullptr: no file
  // Counted in bytes from the start; in these cases it is at most the old length.
  uint64_t at;
  std::string bytes;
  std::string result;
};

void PrintTo(const RewriteCase& c, std::ostream* os) {
  *os << c.label;
}

// Takes WithParamInterface and not TestWithParam, because the fixture already derives from
// ::testing::Test and must not do so twice.
class RewriteFileTest : public ReplacingFilesTest,
                        public ::testing::WithParamInterface<RewriteCase> {};

TEST_P(RewriteFileTest, PutsTheBytesInPlaceAndKeepsTheRest) {
  const RewriteCase& c = GetParam();
  if (c.old_text != nullptr) scratch.Write("game.bas", c.old_text);
  // An old file is found letter case ignored; a new one takes the name as given.
  const char* name = c.old_text != nullptr ? "GAME.BAS" : "game.bas";
  // An old file is asked for as GAME.BAS but read back as game.bas, so the rewritten file must
  // keep the spelling it had.
  ASSERT_EQ(files.RewriteFile(name, c.at, Bytes(c.bytes)), FileError::kOk);
  EXPECT_EQ(scratch.Read("game.bas"), Bytes(c.result));
  EXPECT_EQ(scratch.List(), std::vector<std::string>{"game.bas"}) << "no temporary file left";
}

// In "over the middle" the two bytes at 3 cover \x1A and d, and efgh stays. In "past the old end"
// three bytes at 3 reach 6, one more than the old 5, so the file grows. \x1A is the DOS
// end-of-file mark, and the bytes after it still count. The literals are split there because d
// would be read as another hex digit.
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
                           // GoogleTest allows only letters, digits and underscores in these
                           // names.
                           for (char& ch : name) ch = ch == ' ' ? '_' : ch;
                           return name;
                         });

TEST_F(ReplacingFilesTest, RewritingCopiesAFileLargerThanItsPieces) {
  std::string old(300000, 'x');
  // The letters repeat every 23 bytes, which does not divide a power of two, so a block of such a
  // size that is lost, doubled or out of place changes the text.
  for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>('a' + i % 23);
  scratch.Write("big.bas", old);
  ASSERT_EQ(files.RewriteFile("big.bas", 150001, Bytes("MID")), FileError::kOk);
  std::string want = old;
  // 150001 % 23 is 18, so "stu" gives way to "MID" and the length stays 300000. Capitals occur
  // nowhere else in the file.
  want.replace(150001, 3, "MID");
  EXPECT_EQ(scratch.Read("big.bas"), Bytes(want));
}

// Many files by one listing: each written as ReplaceFile writes it, the names looked up in the
// listing, the leftovers of killed saves cleared; a failure replaces none of them.
TEST_F(ReplacingFilesTest, ManyFilesByOneListing) {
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
  size_t failed = 9;
  EXPECT_EQ(files.ReplaceFiles(listing, batch, failed), FileError::kNotAFile);
  EXPECT_EQ(failed, 2u) << "the directory h3.tsl is the file that failed";
  EXPECT_EQ(scratch.Read("H1.tsl"), Bytes("old"));
  EXPECT_EQ(scratch.List(), (std::vector<std::string>{"H1.tsl", "h3.tsl"}));

  const std::vector<FileToWrite> good = {{"h1.tsl", Bytes("one")}, {"h2.tsl", Bytes("two")}};
  EXPECT_EQ(files.ReplaceFiles(listing, good, failed), FileError::kOk);
  EXPECT_EQ(scratch.Read("H1.tsl"), Bytes("one"));
  EXPECT_EQ(scratch.Read("h2.tsl"), Bytes("two"));
  EXPECT_EQ(scratch.List(), (std::vector<std::string>{"H1.tsl", "h2.tsl", "h3.tsl"}));
}

// The real file system, whose n-th rename is refused; where `hard_links` is false, links are
// refused too, as on a drive without them (POSIX; Windows makes its links itself).
class RefusingRename : public HostFileSystem {
 public:
  RefusingRename(int refused, bool hard_links)
      : HostFileSystem({}), refused_(refused), hard_links_(hard_links) {}
  int renames = 0;

 protected:
  FileError Rename(const std::string& from, const std::string& to) override {
    if (++renames == refused_) return FileError::kAccessDenied;
    return HostFileSystem::Rename(from, to);
  }
#ifndef _WIN32
  int HardLink(const std::string& from, const std::string& to) override {
    if (hard_links_) return HostFileSystem::HardLink(from, to);
    errno = EPERM;
    return -1;
  }
#endif

 private:
  int refused_;
  bool hard_links_;
};

struct RenameCase {
  const char* label;
  bool hard_links;
  int refused;         // which rename is refused; 0 none
  const char* failed;  // the file the failure names
};

void PrintTo(const RenameCase& c, std::ostream* os) {
  *os << c.label;
}

class RefusedRenameTest : public ReplacingFilesTest,
                          public ::testing::WithParamInterface<RenameCase> {};

// A batch is all or nothing: whichever move is refused, every file is left as it was, nothing is
// left beside them, and the failure names the file it was about.
TEST_P(RefusedRenameTest, LeavesEveryFileAsItWas) {
  const RenameCase& c = GetParam();
  scratch.Write("h1.tsl", "old one");
  scratch.Write("h3.tsl", "old three");
  scratch.Write("notes.txt", "not in the batch");
  const auto before = testing::SnapshotTree(scratch.path());
  RefusingRename refusing(c.refused, c.hard_links);
  DirectoryListing listing;
  ASSERT_EQ(refusing.ListDirectory("", listing), FileError::kOk);
  const std::vector<FileToWrite> batch = {{"h1.tsl", Bytes("one")},
                                          {"h2.tsl", Bytes("two")},
                                          {"h3.tsl", Bytes("three")},
                                          {"h4.tsl", Bytes("four")}};
  size_t failed = 99;
  const FileError error = refusing.ReplaceFiles(listing, batch, failed);
  if (c.failed == nullptr) {
    ASSERT_EQ(error, FileError::kOk);
    for (const FileToWrite& file : batch) EXPECT_EQ(scratch.Read(file.name), file.bytes);
    EXPECT_EQ(scratch.List(),
              (std::vector<std::string>{"h1.tsl", "h2.tsl", "h3.tsl", "h4.tsl", "notes.txt"}));
    return;
  }
  EXPECT_EQ(error, FileError::kAccessDenied);
  ASSERT_LT(failed, batch.size());
  EXPECT_EQ(batch[failed].name, c.failed);
  EXPECT_EQ(testing::SnapshotTree(scratch.path()), before)
      << "a file was changed, or something was left beside them";
}

INSTANTIATE_TEST_SUITE_P(
    EveryRename, RefusedRenameTest,
    ::testing::Values(
        // With hard links the old files keep a second name, and each new file is one move.
        RenameCase{"first", true, 1, "h1.tsl"}, RenameCase{"second", true, 2, "h2.tsl"},
        RenameCase{"third", true, 3, "h3.tsl"}, RenameCase{"fourth", true, 4, "h4.tsl"},
        RenameCase{"none", true, 0, nullptr}
#ifndef _WIN32
        ,
        // Without, each old file is moved aside first: two moves for h1 and h3.
        RenameCase{"no_links_first", false, 1, "h1.tsl"},
        RenameCase{"no_links_second", false, 2, "h1.tsl"},
        RenameCase{"no_links_third", false, 3, "h2.tsl"},
        RenameCase{"no_links_fourth", false, 4, "h3.tsl"},
        RenameCase{"no_links_fifth", false, 5, "h3.tsl"},
        RenameCase{"no_links_sixth", false, 6, "h4.tsl"},
        RenameCase{"no_links_none", false, 0, nullptr}
#endif
        ),
    [](const auto& info) { return std::string(info.param.label); });

// A new file never takes a name that is there already, in any letter case, nor a directory's.
TEST_F(ReplacingFilesTest, NewFilesNeverTakeANameThatIsThere) {
  scratch.Write("taken.png", "mine");
  scratch.Write("TAKEN2.PNG", "mine too");
  fs::create_directory("adir.png");
  for (const char* name : {"taken.png", "taken2.png", "adir.png"}) {
    SCOPED_TRACE(name);
    // Any error will do, as a directory may be refused differently from a file; the one for a file
    // is checked next.
    EXPECT_NE(files.CreateNewFile(name, Bytes("picture")), FileError::kOk);
  }
  EXPECT_EQ(files.CreateNewFile("Taken.PNG", Bytes("x")), FileError::kAlreadyExists);
  EXPECT_EQ(scratch.Read("taken.png"), Bytes("mine"));
  EXPECT_EQ(scratch.Read("TAKEN2.PNG"), Bytes("mine too"));
  // A file opened as text on Windows would get an extra \r before the \n, so these bytes show that
  // the file is written as binary.
  ASSERT_EQ(files.CreateNewFile("fresh.png", Bytes("a\r\nb\x1A")), FileError::kOk);
  EXPECT_EQ(scratch.Read("fresh.png"), Bytes("a\r\nb\x1A")) << "not written byte for byte";
  EXPECT_EQ(scratch.List(),
            (std::vector<std::string>{"TAKEN2.PNG", "adir.png", "fresh.png", "taken.png"}));
}

// Two names of one file have one identity; two files have two.
TEST_F(ReplacingFilesTest, FileIdentitiesTellFilesApart) {
  scratch.Write("One.tsl", "one");
  scratch.Write("two.tsl", "two");
  // Opens the file by name and returns its identity, which is compared after the handle is closed.
  // If the open fails, the expectation records it and the null handle is not used.
  auto identity = [&](const std::string& name) {
    std::unique_ptr<FileHandle> file;
    FileIdentity id;
    EXPECT_EQ(files.OpenExisting(name, file), FileError::kOk) << name;
    if (file) {
      EXPECT_EQ(file->Identity(id), FileError::kOk);
    }
    return id;
  };
  // Neither spelling is the one on disk, so both names have to be looked up with letter case
  // ignored.
  EXPECT_EQ(identity("one.tsl"), identity("ONE.TSL"));
  EXPECT_FALSE(identity("one.tsl") == identity("two.tsl"));
}

}  // namespace
}  // namespace tesselo::platform
