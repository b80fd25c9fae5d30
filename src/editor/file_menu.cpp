// The File menu. Items 1 to 5 work on the tile and are taken only once the editor is open.
#include "editor/file_menu.h"

#include <string>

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
}

void NewTile(Editor& ed) {
  const std::string name = toolkit::PromptForText(ed.tk, "New...", kTileNameLength);
  if (name.empty()) return;
  ed.FileName = name;
  BlankTile(ed);
}

void LoadNamedTile(Editor& ed) {
  std::string name = toolkit::PromptForText(ed.tk, "Load...", kTileNameLength);
  // A cancelled prompt clears the name as well, so the next Save asks again.
  ed.FileName = name;
  LoadTile(ed, name);
}

void SaveTileAs(Editor& ed) {
  std::string name = toolkit::PromptForText(ed.tk, "Save As...", kTileNameLength);
  ed.FileName = name;
  SaveTile(ed, name);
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
