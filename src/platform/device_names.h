// The names DOS and Windows take for devices rather than files, in every folder: the one list
// that the name rule of the device layer and the Windows file code both go by.
#pragma once

#include <string_view>

namespace tesselo::platform {

// Whether `name` (UTF-8, without a directory part) names a device, with any extension: CON,
// NUL, AUX, PRN, CONIN$, CONOUT$, CLOCK$, COM1 to COM9 and LPT1 to LPT9 (and COM and LPT with a
// superscript 1, 2 or 3), in any letter case, blanks before the extension ignored.
bool IsDeviceName(std::string_view name);

}  // namespace tesselo::platform
