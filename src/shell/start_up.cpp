#include "device/held_listing.h"
#include "device/screen.h"
#include "device/text.h"
#include "editor/editor.h"
#include "progger/progger.h"
#include "shell/command_line.h"
#include "shell/program.h"
#include "toolkit/boxes.h"
#include "toolkit/mouse.h"

namespace tesselo::shell {

void InitTables(Program& p) {
  toolkit::MenuState& menu = p.toolkit.menu;
  menu.FileItems = {"New",     "Load...",    "Save",     "Save As...", "Close",
                    "Info...", "Options...", "Print...", "Exit"};
  menu.EditItems = {"Undo", "Cut", "Copy", "Paste"};
  menu.ProgramItems = {"Tile Editor", "Progger", "Font Wizard"};
  editor::Editor& ed = p.editor;
  ed.ToolMode = editor::GridMode::kPaint;
  ed.TileWidth = 16;
  ed.TileHeight = 16;
  ed.TileName = "soon";
}

void StartUp(Program& p) {
  device::Machine& m = p.machine;
  toolkit::Toolkit& tk = p.toolkit;

  device::ClearScreen(m);
  device::EnterGraphicsMode(m);
  InitTables(p);
  {
    // The files of the start, read with one listing of the current directory instead of one
    // each (a file of the user's, in any letter case, stands in for a shipped one).
    device::HeldListing held(m);
    LoadStartFont(p);
    LoadPalette(p);
    LoadInterfacePictures(p);
  }
  TellPassedOver(p);
  DrawMenuBar(p);
  toolkit::InitMouse(tk);
  toolkit::ShowMouse(tk);
  toolkit::SetMouseRange(tk, 0, 0, 640, 200);

  if (device::TrimBlanks(device::CommandTail(m)).empty()) toolkit::ShowWelcome(tk);

  // Independent tests on purpose: "/tileed" also starts with "/t", and the later test wins.
  const std::string tail = device::CommandTail(m);
  const std::string form = SwitchForm(tail);
  if (form.starts_with("/t")) {
    p.StartMode = StartSwitch::kTileEditor;
    p.editor.TileName = TailFrom(tail, 4);
  }
  if (form.starts_with("/tileed")) {
    p.StartMode = StartSwitch::kTileEditor;
    p.editor.TileName = TailFrom(tail, 9);
  }
  if (form.starts_with("/progger")) p.StartMode = StartSwitch::kProgger;

  if (p.StartMode == StartSwitch::kTileEditor) editor::OpenTileEditor(p.editor);
  if (p.StartMode == StartSwitch::kProgger) progger::RunProgger(tk, ProggerTileFile(p));
}

}  // namespace tesselo::shell
