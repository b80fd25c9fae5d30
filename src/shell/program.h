// The program object: everything a run keeps, split by subsystem.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/machine.h"
#include "editor/editor.h"
#include "toolkit/toolkit.h"

namespace tesselo::shell {

// What the command line's switch starts; the values are the program's own.
enum class StartSwitch : int16_t { kNone = 0, kTileEditor = -1, kProgger = 2 };

class Program {
 public:
  Program(platform::Host& host, std::string command_line)
      : machine(host, std::move(command_line)), toolkit(machine), editor(toolkit) {}

  device::Machine machine;
  toolkit::Toolkit toolkit;
  editor::Editor editor;

  StartSwitch StartMode = StartSwitch::kNone;
  // The start's files of the current directory that could not be used and were passed over for
  // the shipped ones, each with why, for the one notice that tells of them.
  std::vector<std::string> PassedOver;
};

void ShowHelpIfAsked(Program& p);
void InitTables(Program& p);
void StartUp(Program& p);
[[noreturn]] void MainLoop(Program& p);

// Reads the font through LoadFont, passing over a font of the current directory that cannot be
// read for the shipped one, as LoadPalette and LoadInterfacePictures pass over their files.
void LoadStartFont(Program& p);
// Tells of the files passed over, once.
void TellPassedOver(Program& p);
void LoadPalette(Program& p);
void LoadInterfacePictures(Program& p);
void DrawMenuBar(Program& p);

void EditMenu(Program& p);
void ProgramMenu(Program& p);

// The file name the Progger's tile-loading note names.
std::string ProggerTileFile(Program& p);

// The whole run: help, start-up, main loop. Returns the exit status: 0 for a normal end, 1
// after a fatal error or when the program could not start.
int Run(Program& p);

}  // namespace tesselo::shell
