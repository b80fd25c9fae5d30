// The Progger: appends a palette loader and tile-loading notes to the user's .bas file.
#pragma once

#include <string>
#include <vector>

#include "toolkit/toolkit.h"

namespace tesselo::progger {

// The 23 lines, without line ends. `tile_file` is the file name line 8 names, in quotes.
std::vector<std::string> ProggerLines(const std::string& tile_file);

// Shows the dialog, asks for the .bas name and appends the lines. A write that fails is shown
// in an error box and leaves the user's file as it was.
void RunProgger(toolkit::Toolkit& tk, const std::string& tile_file);

}  // namespace tesselo::progger
