// Printers for the program's named values, so that a failed comparison names them.
#pragma once

#include <ostream>

#include "editor/editor.h"
#include "shell/program.h"

namespace tesselo::editor {

inline void PrintTo(GridMode mode, std::ostream* os) {
  switch (mode) {
    case GridMode::kPick:
      *os << "pick";
      return;
    case GridMode::kPaint:
      *os << "paint";
      return;
    case GridMode::kFill:
      *os << "fill";
      return;
  }
  *os << "mode " << static_cast<int>(mode);
}

}  // namespace tesselo::editor

namespace tesselo::shell {

inline void PrintTo(StartSwitch start, std::ostream* os) {
  switch (start) {
    case StartSwitch::kNone:
      *os << "no switch";
      return;
    case StartSwitch::kTileEditor:
      *os << "tile editor";
      return;
    case StartSwitch::kProgger:
      *os << "Progger";
      return;
  }
  *os << "switch " << static_cast<int>(start);
}

}  // namespace tesselo::shell
