#include "platform/key_text.h"

#include "platform/text_forms.h"

namespace tesselo::platform {

std::string Utf8ToCp437(std::string_view utf8) {
  // What the code page lacks becomes DEL, which goes with the control characters.
  constexpr char kDropped = '\x7F';
  std::string out;
  for (const char c : Utf8ToCp437Text(utf8, kDropped)) {
    if (static_cast<unsigned char>(c) >= 32 && c != kDropped) out += c;
  }
  return out;
}

}  // namespace tesselo::platform
