// Files in memory: the name rule over the directory and the shipped files behind it, writes
// that replace a file whole, and handles that keep what they opened.
#include "platform/memory_file_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tesselo::platform {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Of(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

const Bytes kShippedPicture = Of("shipped picture");
const Bytes kShippedFont = Of("shipped font");

// Each call builds a separate file system, with two shipped files behind an empty directory, so
// what one test writes cannot show in another.
MemoryFileSystem WithShipped() {
  return MemoryFileSystem({{"bgpic.tsl", kShippedPicture}, {"fontdata.dat", kShippedFont}});
}

// The whole of what a handle reads, in reads of three bytes.
Bytes ReadAll(FileHandle& file) {
  Bytes all;
  for (;;) {
    uint8_t chunk[3];
    size_t got = 0;
    EXPECT_EQ(file.Read(chunk, got), FileError::kOk);
    all.insert(all.end(), chunk, chunk + got);
    // A read shorter than the chunk marks the end. A length that divides by three needs one more
    // read, which gives 0 bytes: "shipped picture" has 15, so it ends on the sixth read.
    if (got < sizeof chunk) return all;
  }
}

struct ReadCase {
  const char* label;
  std::vector<std::string> current;  // each file holds its own name
  std::string name;
  FileError result;
  std::string read;  // the bytes read
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.label;
}

class MemoryReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(MemoryReads, FollowTheNameRuleThenTheShippedFiles) {
  const ReadCase& c = GetParam();
  MemoryFileSystem files = WithShipped();
  // Names are kept as spelled, so house.tsl and HOUSE.TSL can stand side by side. As each file
  // holds its own name, the bytes read tell which one was picked.
  for (const std::string& name : c.current) files.Put(name, Of(name));
  std::unique_ptr<FileHandle> file;
  ASSERT_EQ(files.OpenForReading(c.name, file), c.result);
  // The checks below need an open file, and rows that expect an error have none.
  if (c.result != FileError::kOk) return;
  EXPECT_EQ(ReadAll(*file), Of(c.read));
  uint64_t size = 0;
  EXPECT_EQ(file->Size(size), FileError::kOk);
  EXPECT_EQ(size, c.read.size());
}

// An exact match wins; failing that, the smallest in byte order, so House.tsl comes before
// house.tsl, as H is below h. The directory goes before the shipped files, so BGPIC.TSL hides the
// shipped bgpic.tsl. The name with a zero byte needs its length of 3, or the string would stop at
// "a".
INSTANTIATE_TEST_SUITE_P(
    Names, MemoryReads,
    ::testing::Values(
        ReadCase{
            "exact name", {"house.tsl", "HOUSE.TSL"}, "HOUSE.TSL", FileError::kOk, "HOUSE.TSL"},
        ReadCase{"other case: the smallest",
                 {"house.tsl", "House.tsl"},
                 "HOUSE.TSL",
                 FileError::kOk,
                 "House.tsl"},
        ReadCase{"the user's in place of a shipped one",
                 {"BGPIC.TSL"},
                 "bgpic.tsl",
                 FileError::kOk,
                 "BGPIC.TSL"},
        ReadCase{"shipped, in any case", {}, "FONTDATA.DAT", FileError::kOk, "shipped font"},
        ReadCase{"missing", {"house.tsl"}, "tree.tsl", FileError::kNotFound, ""},
        ReadCase{"a folder part", {"house.tsl"}, "sub/house.tsl", FileError::kPathNotFound, ""},
        ReadCase{"empty", {}, "", FileError::kBadName, ""},
        ReadCase{"a zero byte", {}, std::string("a\0b", 3), FileError::kBadName, ""}));

TEST(MemoryFiles, OpenExistingAndExistsSeeOnlyTheDirectory) {
  MemoryFileSystem files = WithShipped();
  std::unique_ptr<FileHandle> file;
  // bgpic.tsl is shipped but not in the directory, and these two calls do not look behind it,
  // unlike OpenForReading.
  EXPECT_EQ(files.OpenExisting("bgpic.tsl", file), FileError::kNotFound);
  EXPECT_FALSE(files.Exists("bgpic.tsl"));
  files.Put("Mine.tsl", Of("mine"));
  EXPECT_EQ(files.OpenExisting("MINE.TSL", file), FileError::kOk);
  EXPECT_TRUE(files.Exists("mine.tsl"));
  EXPECT_EQ(files.NameOnDisk("MINE.TSL"), "Mine.tsl");
  EXPECT_EQ(files.NameOnDisk("other.tsl"), "other.tsl");
}

TEST(MemoryFiles, WritesKeepTheSpellingOfTheFileTheyReplace) {
  MemoryFileSystem files = WithShipped();
  files.Put("House.tsl", Of("old"));
  ASSERT_EQ(files.ReplaceFile("HOUSE.TSL", Of("new")), FileError::kOk);
  EXPECT_EQ(files.Names(), std::vector<std::string>{"House.tsl"});
  EXPECT_EQ(*files.Bytes("House.tsl"), Of("new"));
  // The case rule applies to creation too: house.TSL collides with House.tsl, and the refused call
  // leaves the bytes alone.
  EXPECT_EQ(files.CreateNewFile("house.TSL", Of("again")), FileError::kAlreadyExists);
  EXPECT_EQ(*files.Bytes("House.tsl"), Of("new"));
  ASSERT_EQ(files.CreateNewFile("tree.tsl", Of("tree")), FileError::kOk);
  EXPECT_EQ(files.Names(), (std::vector<std::string>{"House.tsl", "tree.tsl"}));
  // Writing a shipped name makes the user's own file; the shipped one is never changed.
  ASSERT_EQ(files.ReplaceFile("BGPIC.TSL", Of("mine")), FileError::kOk);
  // With the user's file gone, the shipped one shows through again.
  files.Remove("BGPIC.TSL");
  std::unique_ptr<FileHandle> file;
  ASSERT_EQ(files.OpenForReading("bgpic.tsl", file), FileError::kOk);
  EXPECT_EQ(ReadAll(*file), kShippedPicture);
}

TEST(MemoryFiles, RefusesWhatNoDirectoryTakes) {
  MemoryFileSystem files;
  // A name of 255 bytes is still taken; one more is refused.
  EXPECT_EQ(files.CheckWritable(std::string(255, 'a')), FileError::kOk);
  EXPECT_EQ(files.ReplaceFile(std::string(256, 'a'), Of("x")), FileError::kBadName);
  EXPECT_EQ(files.ReplaceFile("", Of("x")), FileError::kBadName);
  EXPECT_EQ(files.CreateNewFile("sub/x.tsl", Of("x")), FileError::kPathNotFound);
  EXPECT_EQ(files.RewriteFile("sub/x.tsl", 0, Of("x")), FileError::kPathNotFound);
  DirectoryListing listing;
  EXPECT_EQ(files.ListDirectory("sub/", listing), FileError::kPathNotFound);
  // Neither the refused writes nor CheckWritable may leave a file behind.
  EXPECT_TRUE(files.Names().empty());
}

struct RewriteCase {
  const char* label;
  std::optional<std::string> old;  // nullopt: no such file
  // Where the bytes go in; a place beyond the old end counts as the end.
  uint64_t at;
  std::string bytes;
  std::string result;
};

void PrintTo(const RewriteCase& c, std::ostream* os) {
  *os << c.label;
}

class MemoryRewrites : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(MemoryRewrites, PutTheBytesInPlaceOfTheOldOnes) {
  const RewriteCase& c = GetParam();
  MemoryFileSystem files;
  if (c.old) files.Put("game.bas", Of(*c.old));
  ASSERT_EQ(files.RewriteFile("GAME.BAS", c.at, Of(c.bytes)), FileError::kOk);
  // An existing file keeps its own spelling; a new one takes the spelling of the request.
  EXPECT_EQ(files.Names(), std::vector<std::string>{c.old ? "game.bas" : "GAME.BAS"});
  EXPECT_EQ(*files.Bytes(files.NameOnDisk("game.bas")), Of(c.result));
}

// Bytes are overwritten, not inserted: "ab" at 2 in "0123456789" gives "01ab456789". A write that
// runs over the end lengthens the file, so "abcd" at 2 in "0123" gives "01abcd". A place of 9 in a
// file of 4 bytes is brought back to 4, which leaves no gap.
INSTANTIATE_TEST_SUITE_P(
    Places, MemoryRewrites,
    ::testing::Values(RewriteCase{"no file yet", std::nullopt, 4, "new", "new"},
                      RewriteCase{"in the middle", "0123456789", 2, "ab", "01ab456789"},
                      RewriteCase{"past the end", "0123", 2, "abcd", "01abcd"},
                      RewriteCase{"at the end", "0123", 4, "ab", "0123ab"},
                      RewriteCase{"beyond the end: after it", "0123", 9, "ab", "0123ab"},
                      RewriteCase{"nothing at the start", "0123", 0, "", "0123"}));

TEST(MemoryFiles, AnOpenFileKeepsItsBytesAndItsIdentity) {
  MemoryFileSystem files = WithShipped();
  files.Put("house.tsl", Of("first"));
  std::unique_ptr<FileHandle> before;
  std::unique_ptr<FileHandle> again;
  ASSERT_EQ(files.OpenForReading("house.tsl", before), FileError::kOk);
  ASSERT_EQ(files.OpenExisting("HOUSE.TSL", again), FileError::kOk);
  FileIdentity first;
  FileIdentity second;
  ASSERT_EQ(before->Identity(first), FileError::kOk);
  ASSERT_EQ(again->Identity(second), FileError::kOk);
  // Two handles on one file agree, whichever call and spelling opened them.
  EXPECT_EQ(first, second);

  ASSERT_EQ(files.ReplaceFile("house.tsl", Of("second")), FileError::kOk);
  files.Remove("house.tsl");
  // The handle still gives "first" after the file was replaced and then removed, so later writes
  // do not disturb an open file.
  EXPECT_EQ(ReadAll(*before), Of("first"));

  files.Put("house.tsl", Of("third"));
  std::unique_ptr<FileHandle> after;
  ASSERT_EQ(files.OpenForReading("house.tsl", after), FileError::kOk);
  FileIdentity third;
  ASSERT_EQ(after->Identity(third), FileError::kOk);
  // The name is the same, but the file was removed and put back, so it counts as another file.
  EXPECT_NE(third, first);
  std::unique_ptr<FileHandle> shipped;
  ASSERT_EQ(files.OpenForReading("bgpic.tsl", shipped), FileError::kOk);
  FileIdentity shipped_identity;
  ASSERT_EQ(shipped->Identity(shipped_identity), FileError::kOk);
  EXPECT_NE(shipped_identity, third);
}

}  // namespace
}  // namespace tesselo::platform
