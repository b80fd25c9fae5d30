// The host file system on plain files and directories, which every system has.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/host_files_fixture.h"
#include "support/counting_files.h"

namespace tesselo::platform {
namespace {

// The fixture lists a data directory that does not exist before the real one, so a font found in
// data/ also shows that a missing directory is passed over. plain.txt lies in both the current
// directory and data/, and the text "plain" shows that the current directory is searched first.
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

// Six reads under one hold, among them a miss, a data directory file and one in sub/, must leave
// the count of listings at 1.
TEST_F(HostFilesTest, AHeldListingServesEveryReadOfTheCurrentDirectory) {
  testing::CountingFiles counting({scratch.path() / "data"});
  struct Row {
    std::string name;
    std::string text;
    FileError error;
  };
  const Row rows[] = {
      {"house.tsl", "house", FileError::kOk}, {"House.TSL", "house", FileError::kOk},
      {"PLAIN.TXT", "plain", FileError::kOk}, {"FontData.dat", "font from data", FileError::kOk},
      {"sub/PIC.tsl", "pic", FileError::kOk}, {"missing.tsl", "", FileError::kNotFound}};
  counting.HoldListing();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FileError error;
    EXPECT_EQ(ReadThrough(counting, row.name, error), row.text);
    EXPECT_EQ(error, row.error);
  }
  EXPECT_EQ(counting.listings, 1);
  counting.ReleaseListing();

  // Released, the listing is gone: the next hold sees a file put there since.
  scratch.Write("FONTDATA.DAT", "font of mine");
  // The file just written has the same name, but for case, as the one in data/. A stale listing
  // would miss it and give "font from data"; a fresh one finds it in the current directory first
  // and brings the count to 2.
  counting.HoldListing();
  FileError error;
  EXPECT_EQ(ReadThrough(counting, "fontdata.dat", error), "font of mine");
  EXPECT_EQ(counting.listings, 2);
  counting.ReleaseListing();
}

TEST_F(HostFilesTest, ReadErrors) {
  struct Row {
    std::string name;
    FileError error;
  };
  // plain.txt/x uses a file as a directory, which counts as a missing path and not as a missing
  // file.
  for (const Row& row :
       {Row{"", FileError::kBadName}, Row{"missing.tsl", FileError::kNotFound},
        Row{"nodir/x.tsl", FileError::kPathNotFound}, Row{"plain.txt/x", FileError::kPathNotFound},
        Row{"adir", FileError::kNotAFile}, Row{std::string(300, 'n'), FileError::kBadName}}) {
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

// The last argument sends ReadThrough to OpenExisting. The case rule still holds there, but
// fontdata.dat, which is present in data/, is not found.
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
TEST_F(HostFilesTest, AccentedLettersMatchWhateverTheirCase) {
  struct Row {
    const char* on_disk;
    const char* asked;
  };
  // The names are the UTF-8 bytes of accented and Greek letters against their other case. Some
  // literals are split because a hex escape takes in every hex digit that follows: \x9C written
  // directly before "ber" would swallow the b and the e.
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

}  // namespace
}  // namespace tesselo::platform
