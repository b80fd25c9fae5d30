#include <optional>
#include <string>

#include "device/disk_names.h"
#include "device/file_name.h"
#include "shell/program.h"

namespace tesselo::shell {
namespace {

// Names the user's program will see when nothing better is known.
constexpr const char* kDefaultEditorTile = "soon";
constexpr const char* kPlaceholderTile = "mytile";

// Only a name the rule takes may stand in the user's program: one with a line end in it would
// put a live line into the BASIC text.
std::optional<std::string> FileFor(const std::string& name) {
  device::RuledName tile = device::ApplyNameRule(name, ".tsl");
  if (!tile.ok()) return std::nullopt;
  return tile.file;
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
  return device::NameOnDisk(p.machine, *file);
}

}  // namespace tesselo::shell
