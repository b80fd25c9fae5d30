// Names no file may have, typed into every prompt of the editor: each is refused with the
// "Bad file name" box and leaves the disk, the tile and the remembered name as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "editor/file_menu.h"
#include "editor/tools_fixture.h"
#include "support/faulty_files.h"
#include "toolkit/boxes.h"

namespace tesselo::editor {
namespace {

namespace fs = std::filesystem;

enum class Prompt { kNew, kLoad, kSaveAs, kOverlay, kViewTile, kMaskName };

struct RefusedName {
  const char* label;
  Prompt prompt;
  const char* typed;
};

void PrintTo(const RefusedName& c, std::ostream* os) {
  *os << c.label << " \"" << c.typed << "\"";
}

class RefusedNames : public ToolsTest, public ::testing::WithParamInterface<RefusedName> {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    // The program works one level down, so that a name reaching upwards would show in the tree.
    fs::create_directories(dir.path() / "work" / "sub");
    fs::create_directory(dir.path() / "dumps");
    dir.Write("work/x.tsl", TileFileBytes(2, 2, {1, 2, 3, 4}));
    dir.Write("work/sub/x.tsl", TileFileBytes(1, 1, {9}));
    fs::current_path(dir.path() / "work");
  }

  std::string Dump(const char* name) const { return (dir.path() / "dumps" / name).string(); }

  // The steps that open the prompt; the name and Enter follow.
  void Open(Prompt prompt) {
    const auto file_item = [&](int k) {
      t.Script("move 20 " + std::to_string(9 * k + 7) + "\ndown left\nup left\n");
    };
    switch (prompt) {
      case Prompt::kNew:
        file_item(1);
        break;
      case Prompt::kLoad:
        file_item(2);
        break;
      case Prompt::kSaveAs:
        file_item(4);
        break;
      default:
        break;
    }
  }
};

TEST_P(RefusedNames, ShowBadFileNameAndChangeNothing) {
  const RefusedName& c = GetParam();
  ed.FileName = "kept";
  const std::vector<uint8_t> screen = t.Screen();
  const int16_t width = ed.TileWidth;

  // The box as it must look, drawn over the same screen.
  t.Script("dump " + Dump("expected.bin") + "\nkey Esc\nwait 2\n");
  toolkit::ShowErrorBox(t.tk, "Bad file name", c.typed);
  const std::vector<uint8_t> expected =
      test::Region(dir.Read("dumps/expected.bin"), 79, 77, 241, 103);
  fs::remove(Dump("expected.bin"));
  const auto before = testing::SnapshotTree(dir.path());

  Open(c.prompt);
  const std::string typing = std::string("type ") + c.typed + "\nkey Enter\n";
  const std::string box = "dump " + Dump("box.bin") + "\nkey Esc\nwait 2\n";
  switch (c.prompt) {
    case Prompt::kNew:
    case Prompt::kLoad:
    case Prompt::kSaveAs:
      t.Script(typing + box);
      FileMenu(ed);
      break;
    case Prompt::kOverlay:
      Press(10, 1, typing + box);
      break;
    case Prompt::kViewTile:
      Press(9, 2, typing + box);
      break;
    case Prompt::kMaskName:
      Press(2, 2, typing + box);
      break;
  }
  EXPECT_EQ(t.host.steps_left(), 0u) << "no box waited for its key";
  ASSERT_TRUE(fs::exists(Dump("box.bin"))) << "no box was shown";
  EXPECT_EQ(test::Region(dir.Read("dumps/box.bin"), 79, 77, 241, 103), expected);
  fs::remove(Dump("box.bin"));

  EXPECT_EQ(testing::SnapshotTree(dir.path()), before);
  EXPECT_EQ(t.Screen(), screen);
  EXPECT_EQ(ed.FileName, "kept");
  EXPECT_EQ(ed.TileWidth, width);
}

// Up to eight characters, as the prompts take them.
const char* const kNames[] = {".abc",   "../x", "/tmp/zz",    "sub/x", "a*?b", "CON",
                              "lpt1.x", "|x>y", "c:\\game\\", "-rf",   "a+b",  "\"q\""};

std::vector<RefusedName> AllCases() {
  const struct {
    const char* label;
    Prompt prompt;
  } prompts[] = {{"New", Prompt::kNew},
                 {"Load", Prompt::kLoad},
                 {"Save As", Prompt::kSaveAs},
                 {"Overlay", Prompt::kOverlay},
                 {"View tile", Prompt::kViewTile},
                 {"Mask Name", Prompt::kMaskName}};
  std::vector<RefusedName> cases;
  for (const auto& p : prompts) {
    for (const char* name : kNames) cases.push_back({p.label, p.prompt, name});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Prompts, RefusedNames, ::testing::ValuesIn(AllCases()));

}  // namespace
}  // namespace tesselo::editor
