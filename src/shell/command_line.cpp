/*
 * Cuts the command tail into trimmed copies, lowering only ASCII letters for switches.
 */
#include "shell/command_line.h"

#include "device/text.h"

namespace tesselo::shell {

std::string SwitchForm(std::string_view tail) {
  std::string form(device::TrimBlanks(tail));
  for (char& c : form) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return form;
}

// Position 4 of "/t abc" gives "abc"; position 0 gives "".
std::string TailFrom(std::string_view tail, size_t position) {
  if (position == 0 || tail.size() < position) return "";
  return std::string(device::TrimBlanks(tail.substr(position - 1)));
}

}  // namespace tesselo::shell
