/*
 * Runs the Edit and Program menus through RunMenuLoop, which blocks until it returns an item's
 * number counted from 1, and sends that number to the editor, the Progger or a notice.
 */
#include "editor/editor.h"
#include "progger/progger.h"
#include "shell/program.h"
#include "toolkit/boxes.h"
#include "toolkit/menu.h"

namespace tesselo::shell {

void EditMenu(Program& p) {
  switch (toolkit::RunMenuLoop(p.toolkit, toolkit::kEditMenu)) {
    case 1:
      editor::UndoTile(p.editor);
      break;
    case 2:
    case 3:
    case 4:
      toolkit::NotProgrammedNotice(p.toolkit);
      break;
    // 0 means no item was chosen, so nothing runs.
    default:
      break;
  }
}

void ProgramMenu(Program& p) {
  switch (toolkit::RunMenuLoop(p.toolkit, toolkit::kProgramMenu)) {
    case 1:
      editor::OpenTileEditor(p.editor);
      break;
    case 2:
      progger::RunProgger(p.toolkit, ProggerTileFile(p));
      break;
    case 3:
      toolkit::NotProgrammedNotice(p.toolkit);
      break;
    default:
      break;
  }
}

}  // namespace tesselo::shell
