#include "shell/command_line.h"

namespace tesselo::shell {

std::string TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string SwitchForm(std::string_view tail) {
  std::string form = TrimBlanks(tail);
  for (char& c : form) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return form;
}

std::string TailFrom(std::string_view tail, size_t position) {
  if (position == 0 || tail.size() < position) return "";
  return TrimBlanks(tail.substr(position - 1));
}

}  // namespace tesselo::shell
