// The screen written to files: a raw dump and a PNG for scripted runs, and the screenshots that
// F12 saves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/host.h"

namespace tesselo::platform {

// Writes the screen as `dump` does, and as `snap` does (PNG, libpng). Throw std::runtime_error
// naming the file when it cannot be written.
void WriteScreenDump(const VideoMemory& video, const std::string& path);
void WriteScreenPng(const VideoMemory& video, const std::string& path);

// The screen as an indexed PNG with its 256 colours.
std::vector<uint8_t> EncodeScreenPng(const VideoMemory& video);

// Saves the screen as the first free tesselo-001.png .. tesselo-999.png of the current
// directory. Each is a new file, written whole or not at all: a name that is taken in any way
// (a link leading nowhere included) is passed over, never followed or replaced. Returns the
// line that tells the user what happened.
std::string SaveScreenshot(const VideoMemory& video, FileSystem& files);

}  // namespace tesselo::platform
