#include "platform/key_text.h"

#include <unordered_map>

#include "platform/console.h"

namespace tesselo::platform {

namespace {

// Decodes one UTF-8 sequence at `pos`, moving past it; -1 for a broken one.
long NextCodePoint(std::string_view s, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(pos++);
  if (lead < 0x80) return lead;
  int extra = 0;
  long cp = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    return -1;
  }
  for (int i = 0; i < extra; ++i) {
    if (pos >= s.size() || (byte(pos) & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (byte(pos++) & 0x3F);
  }
  return cp;
}

const std::unordered_map<long, unsigned char>& UpperHalf() {
  static const std::unordered_map<long, unsigned char> table = [] {
    std::unordered_map<long, unsigned char> t;
    for (int c = 128; c < 256; ++c) {
      const std::string_view utf8 = Cp437ToUtf8(static_cast<unsigned char>(c));
      size_t pos = 0;
      if (utf8.empty()) continue;
      const long cp = NextCodePoint(utf8, pos);
      if (cp >= 0 && pos == utf8.size()) t.emplace(cp, static_cast<unsigned char>(c));
    }
    return t;
  }();
  return table;
}

}  // namespace

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  size_t pos = 0;
  while (pos < utf8.size()) {
    const long cp = NextCodePoint(utf8, pos);
    if (cp >= 32 && cp < 127) {
      out += static_cast<char>(cp);
      continue;
    }
    const auto& table = UpperHalf();
    if (auto it = table.find(cp); it != table.end()) out += static_cast<char>(it->second);
  }
  return out;
}

}  // namespace tesselo::platform
