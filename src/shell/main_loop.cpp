#include "device/text.h"
#include "editor/editor.h"
#include "editor/file_menu.h"
#include "shell/program.h"
#include "toolkit/boxes.h"
#include "toolkit/mouse.h"

namespace tesselo::shell {
namespace {

// The titles' ranges of HalfX, both ends included. The half columns between two titles
// belong to none of them.
void PressOnMenuBar(Program& p, float half_x) {
  if (half_x >= 0 && half_x <= 35) {
    editor::FileMenu(p.editor);
  } else if (half_x >= 36 && half_x <= 72) {
    EditMenu(p);
  } else if (half_x >= 73 && half_x <= 125) {
    ProgramMenu(p);
  } else if (half_x >= 126 && half_x <= 166) {
    toolkit::NotProgrammedNotice(p.toolkit);
  } else if (half_x >= 280 && half_x <= 320) {
    toolkit::NotProgrammedNotice(p.toolkit);
  }
}

}  // namespace

void MainLoop(Program& p) {
  toolkit::Toolkit& tk = p.toolkit;
  editor::Editor& ed = p.editor;
  for (;;) {
    // Both buttons act on this one reading, even after the left one ran a whole menu.
    const toolkit::MouseState mouse = toolkit::ReadMouse(tk);
    const float half_x = static_cast<float>(mouse.x) / 2.0f;

    if (mouse.left == 0) {
      tk.menu.MenuReopenBlock = false;
    } else if (mouse.left == -1) {
      if (mouse.y >= 0 && mouse.y <= 10) {
        device::LocateText(p.machine, 14, 1);
        PressOnMenuBar(p, half_x);
      } else if (mouse.y > 10 && ed.EditorActive && !tk.LeftPressUsedUp) {
        // A press that chose a menu item or closed a box is not the editor's: it paints only
        // with a press that began there.
        editor::EditorLeftClick(ed, mouse.x, mouse.y, half_x);
      }
    }

    if (mouse.right == -1 && mouse.y > 10 && ed.EditorActive) {
      editor::EditorRightClick(ed, mouse.x, mouse.y, half_x);
    }
    editor::TellIfUnsaved(ed);
  }
}

}  // namespace tesselo::shell
