#include <optional>
#include <string>

#include "editor/tile_file.h"
#include "shell/program.h"

namespace tesselo::shell {
namespace {

// Names the user's program will see when nothing better is known.
constexpr const char* kDefaultEditorTile = "soon";
constexpr const char* kPlaceholderTile = "mytile";

std::optional<std::string> FileFor(std::string name) {
  return editor::TileFileName(name);
}

}  // namespace

std::string ProggerTileFile(Program& p) {
  const editor::Editor& ed = p.editor;
  std::optional<std::string> file = FileFor(ed.FileName);
  if (!file && (ed.EditorActive || p.StartMode == StartSwitch::kTileEditor)) {
    file = FileFor(ed.TileName.empty() ? kDefaultEditorTile : ed.TileName);
  }
  if (!file) file = FileFor(kPlaceholderTile);
  // BLOAD on Linux matches names exactly, so the note spells the file as it lies on disk.
  return p.machine.host.files().NameOnDisk(*file);
}

}  // namespace tesselo::shell
