#include "platform/device_names.h"

#include <array>
#include <string>

#include "platform/text_forms.h"

namespace tesselo::platform {

bool IsDeviceName(std::string_view given) {
  // DOS and Windows ignore the extension, blanks at the end of the name, and its letter case.
  const std::string_view stem = given.substr(0, given.find('.'));
  const std::string name = FoldCase(stem.substr(0, stem.find_last_not_of(' ') + 1));
  static constexpr std::array<std::string_view, 7> kDevices = {"con",    "nul",     "aux",   "prn",
                                                               "conin$", "conout$", "clock$"};
  for (std::string_view device : kDevices) {
    if (name == device) return true;
  }
  if (name.size() < 4 || (name.compare(0, 3, "com") != 0 && name.compare(0, 3, "lpt") != 0)) {
    return false;
  }
  // COM1 to COM9 and LPT1 to LPT9, and with the superscript digits Windows also reserves.
  const std::string_view number = std::string_view(name).substr(3);
  return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') || number == "\u00B9" ||
         number == "\u00B2" || number == "\u00B3";
}

}  // namespace tesselo::platform
