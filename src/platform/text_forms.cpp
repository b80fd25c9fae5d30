/*
 * Converts text between code page 437 and UTF-8, and compares names with letter case ignored.
 * NextUtf8 is the one strict decoder: the validity check, the case folding and the conversion to
 * the code page all step through text with it, and each decides what becomes of a rejected byte. A
 * single table of the upper half serves both directions, read by code for UTF-8 and through an
 * inverse map for the way back. Both lookup tables are built on first use and then kept.
 */
#include "platform/text_forms.h"

#include <array>
#include <cstdint>
#include <unordered_map>

namespace tesselo::platform {
namespace {

// Unicode code points of the upper half (128..255).
constexpr std::array<char32_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248
};

// Lower case of the capitals that have one in a single step: ASCII, Latin-1 (without the
// multiplication sign), Greek without the final-sigma gap, and the Y with diaeresis.
char32_t LowerCase(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  // 0xC9 (É) becomes 0xE9 (é). The range stops before 0xDF, which is a small letter already;
  // shifting 0xD7 would turn the multiplication sign into the division sign.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  // 0x3A2 is unassigned, and shifting it would give 0x3C2, the final sigma.
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
  // This capital lies outside Latin-1 while its small letter is Latin-1's last code, so no fixed
  // offset fits.
  if (c == 0x178) return 0xFF;
  return c;
}

// Six bits go into each continuation byte and the rest into the lead byte: 0xA3 becomes C2 A3, and
// 0x2591 becomes E2 96 91. The value is not checked; callers pass decoded characters or table
// entries.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

const std::array<std::string, 256>& Utf8Table() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    // Built with an explicit length so that code 0 gives a string of one zero byte, not an empty
    // one.
    for (int c = 0; c < 128; ++c) t[c] = std::string(1, static_cast<char>(c));
    for (int c = 128; c < 256; ++c) AppendUtf8(t[c], kUpperHalf[c - 128]);
    return t;
  }();
  return table;
}

}  // namespace

// The result is a view into the caller's text and lives no longer than it. Text made only of
// blanks comes out empty, which is why both loops test for that first.
std::string_view TrimBlanks(std::string_view text, std::string_view blanks) {
  // A plain loop over the few blanks: the headless host trims every line of a long script.
  const auto blank = [blanks](char c) {
    for (const char b : blanks) {
      if (c == b) return true;
    }
    return false;
  };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Needs pos below the text's size, as the first byte is read unchecked. The position moves past
// that byte before any test, so loops over bad input still come to an end.
std::optional<char32_t> NextUtf8(std::string_view text, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(pos++);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t c = 0;
  char32_t smallest = 0;
  // C0 and C1 could only start overlong forms, so two-byte characters begin at C2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    c = lead & 0x1F;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    c = lead & 0x0F;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    c = lead & 0x07;
    smallest = 0x10000;
  } else {
    return std::nullopt;  // a continuation byte, or a lead byte no character starts with
  }
  // A separate cursor leaves pos just after the lead byte on failure, so the bytes that follow are
  // looked at again: E2 96 41 gives two failures and then the letter A.
  size_t at = pos;
  for (int i = 0; i < extra; ++i, ++at) {
    if (at >= text.size() || (byte(at) & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (byte(at) & 0x3F);
  }
  // E0 80 AF passes the byte tests but decodes to 0x2F, below the 0x800 that three bytes are for,
  // and is refused here as overlong.
  if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  pos = at;
  return c;
}

bool IsUtf8(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    if (!NextUtf8(text, pos)) return false;
  }
  return true;
}

std::string FoldCase(std::string_view utf8) {
  std::string out;
  // Exact, because no step of LowerCase changes a character's length in UTF-8.
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const size_t start = pos;
    if (const std::optional<char32_t> c = NextUtf8(utf8, pos)) {
      AppendUtf8(out, LowerCase(*c));
    } else {
      // A byte that does not decode is kept, so names that are not valid UTF-8 can still be
      // compared.
      out.append(utf8.substr(start, pos - start));
    }
  }
  return out;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // Words and names are nearly always ASCII: compare those byte by byte without building the
  // folded forms; the first byte beyond ASCII on either side leaves the rest to FoldCase.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; };
  size_t i = 0;
  for (; i < a.size() && i < b.size(); ++i) {
    // Everything before this point was ASCII on both sides, so both remainders start on a
    // character boundary and can be folded on their own.
    if ((a[i] & 0x80) != 0 || (b[i] & 0x80) != 0) break;
    if (lower(a[i]) != lower(b[i])) return false;
  }
  // One side has run out; they are equal only if the other has too, since folding never shortens
  // text.
  if (i == a.size() || i == b.size()) return a.size() == b.size();
  return FoldCase(a.substr(i)) == FoldCase(b.substr(i));
}

// The view points into the static table, so it stays valid after the call.
std::string_view Cp437ToUtf8(unsigned char c) {
  return Utf8Table()[c];
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  // Plain char may be signed; without the cast, codes from 128 up could turn into negative
  // indexes.
  for (const char c : cp437) out += Cp437ToUtf8(static_cast<unsigned char>(c));
  return out;
}

std::optional<unsigned char> Cp437Code(char32_t c) {
  if (c < 0x80) return static_cast<unsigned char>(c);
  static const std::unordered_map<char32_t, unsigned char> upper = [] {
    std::unordered_map<char32_t, unsigned char> codes;
    // Turns the table round: 0x00E9 stands at index 2, so it maps to code 130.
    for (int code = 128; code < 256; ++code) codes.emplace(kUpperHalf[code - 128], code);
    return codes;
  }();
  if (auto it = upper.find(c); it != upper.end()) return it->second;
  return std::nullopt;
}

// Writes one byte for each character or rejected byte: a euro sign, which the code page lacks,
// gives one replacement, while a cut-off E2 96 gives two.
std::string Utf8ToCp437Text(std::string_view utf8, char missing) {
  std::string out;
  size_t pos = 0;
  while (pos < utf8.size()) {
    const std::optional<char32_t> c = NextUtf8(utf8, pos);
    const std::optional<unsigned char> code = c ? Cp437Code(*c) : std::nullopt;
    out += code ? static_cast<char>(*code) : missing;
  }
  return out;
}

}  // namespace tesselo::platform
