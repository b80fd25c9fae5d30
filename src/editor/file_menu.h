// The File menu: New, Load, Save, Save As, Close, three notices, Exit.
#pragma once

#include "editor/editor.h"

namespace tesselo::editor {

void FileMenu(Editor& ed);

}  // namespace tesselo::editor
