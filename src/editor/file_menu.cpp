// The File menu. Items 1 to 5 work on the tile and are taken only once the editor is open.
#include "editor/file_menu.h"

#include <string>

#include "device/file_name.h"
#include "device/screen.h"
#include "device/text.h"
#include "editor/layout.h"
#include "editor/tile_file.h"
#include "toolkit/boxes.h"
#include "toolkit/menu.h"
#include "toolkit/mouse.h"

namespace tesselo::editor {
namespace {

enum FileItem {
  kNew = 1,
  kLoad = 2,
  kSave = 3,
  kSaveAs = 4,
  kClose = 5,
  kInfo = 6,
  kOptions = 7,
  kPrint = 8,
  kExit = 9,
};

// New and Close blank the whole Preview and the grid; the size and its outline stay.
void BlankTile(Editor& ed) {
  toolkit::HideMouse(ed.tk);
  device::FillBox(ed.tk.machine, kPreviewLeft, kPreviewTop, kPreviewRight, kPreviewBottom, 0);
  RedrawGrid(ed);
  toolkit::ShowMouse(ed.tk);
  KeepTile(ed);
}

using Verdict = device::RuledName::Verdict;

// A name the rule refuses never becomes FileName: the box says so and nothing changes.
void NewTile(Editor& ed) {
  const std::string typed = toolkit::PromptForText(ed.tk, "New...", kTileNameLength);
  std::string name = typed;
  if (TileFileName(ed, name).verdict != Verdict::kOk) return;
  ed.FileName = typed;
  BlankTile(ed);
}

void LoadNamedTile(Editor& ed) {
  const std::string typed = toolkit::PromptForText(ed.tk, "Load...", kTileNameLength);
  std::string name = typed;
  // A cancelled prompt clears the name as well, so the next Save asks again.
  if (LoadTile(ed, name) != Verdict::kRefused) ed.FileName = typed;
}

void SaveTileAs(Editor& ed) {
  const std::string typed = toolkit::PromptForText(ed.tk, "Save As...", kTileNameLength);
  std::string name = typed;
  if (SaveTile(ed, name) != Verdict::kRefused) ed.FileName = typed;
}

void SaveCurrentTile(Editor& ed) {
  if (ed.FileName.empty()) {
    SaveTileAs(ed);
    return;
  }
  // SaveTile trims and cuts its argument; FileName keeps the name as it was typed.
  std::string name = ed.FileName;
  SaveTile(ed, name);
}

void CloseTile(Editor& ed) {
  BlankTile(ed);
  ed.FileName.clear();
}

toolkit::ItemPress HowPressed(const Editor& ed, int item) {
  if (item >= kNew && item <= kClose && !ed.EditorActive) return toolkit::ItemPress::kIgnore;
  // The program ends with the menu still on the screen.
  if (item == kExit) return toolkit::ItemPress::kChooseWithoutRestore;
  return toolkit::ItemPress::kChoose;
}

}  // namespace

void FileMenu(Editor& ed) {
  const int item =
      toolkit::RunMenuLoop(ed.tk, toolkit::kFileMenu, [&ed](int k) { return HowPressed(ed, k); });
  switch (item) {
    case kNew:
      NewTile(ed);
      break;
    case kLoad:
      LoadNamedTile(ed);
      break;
    case kSave:
      SaveCurrentTile(ed);
      break;
    case kSaveAs:
      SaveTileAs(ed);
      break;
    case kClose:
      CloseTile(ed);
      break;
    case kInfo:
    case kOptions:
    case kPrint:
      toolkit::NotProgrammedNotice(ed.tk);
      break;
    case kExit:
      device::EndProgram(ed.tk.machine);
    default:
      break;
  }
}

}  // namespace tesselo::editor
