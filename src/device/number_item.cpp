#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "device/seqfile.h"

namespace tesselo::device {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view TakeDigits(std::string_view text, size_t& at) {
  const size_t start = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  return text.substr(start, at - start);
}

bool IsExponentLetter(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

}  // namespace

double NumberItemValue(std::string_view text) {
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const std::string_view whole = TakeDigits(text, at);
  std::string_view fraction;
  if (at < text.size() && text[at] == '.') fraction = TakeDigits(text, ++at);
  if (whole.empty() && fraction.empty()) return 0;

  long exponent = 0;
  if (at < text.size() && IsExponentLetter(text[at])) {
    size_t probe = at + 1;
    bool exponent_negative = false;
    if (probe < text.size() && (text[probe] == '+' || text[probe] == '-')) {
      exponent_negative = text[probe++] == '-';
    }
    // Held far beyond any double so that a long run of digits cannot overflow it.
    for (const char c : TakeDigits(text, probe))
      exponent = std::min(exponent * 10 + (c - '0'), 100000L);
    if (exponent_negative) exponent = -exponent;
  }

  // A whole number of up to 15 digits is exact in a double: no conversion needed. The shipped
  // files hold thousands of them, read at every start.
  if (fraction.empty() && exponent == 0 && whole.size() <= 15) {
    int64_t value = 0;
    for (const char c : whole) value = value * 10 + (c - '0');
    return negative ? -static_cast<double>(value) : static_cast<double>(value);
  }

  // Rebuilt in one plain form, so the conversion neither depends on the locale nor sees a D.
  std::string plain = "0";
  plain += whole;
  plain += '.';
  plain += fraction;
  plain += 'e';
  plain += std::to_string(exponent);
  double value = 0;
#ifdef __cpp_lib_to_chars
  const bool out_of_range = std::from_chars(plain.data(), plain.data() + plain.size(), value).ec ==
                            std::errc::result_out_of_range;
#else
  // The browser build's library reads no floating-point numbers with from_chars; strtod reads
  // the same plain form in the "C" locale, which the program never leaves.
  errno = 0;
  value = std::strtod(plain.c_str(), nullptr);
  const bool out_of_range = errno == ERANGE;
#endif
  if (out_of_range) {
    // Either far too large or far too small: the place of the first significant digit tells.
    const std::string digits = std::string(whole) + std::string(fraction);
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    const long magnitude = static_cast<long>(whole.size()) - static_cast<long>(first) + exponent;
    value = magnitude > 0 ? 1e308 : 0;
  }
  return negative ? -value : value;
}

}  // namespace tesselo::device
