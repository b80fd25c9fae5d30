#include "platform/key_text.h"

#include <optional>

#include "platform/text_forms.h"

namespace tesselo::platform {

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  size_t pos = 0;
  while (pos < utf8.size()) {
    const std::optional<char32_t> c = NextUtf8(utf8, pos);
    if (!c || *c < 32 || *c == 127) continue;
    if (const std::optional<unsigned char> code = Cp437Code(*c)) out += static_cast<char>(*code);
  }
  return out;
}

}  // namespace tesselo::platform
