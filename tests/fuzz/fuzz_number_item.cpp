// ReadNumberItem on any text, item after item to the end of the file, against the item rules;
// and the conversion of each item's text against the C library's for the plain forms.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "device/fatal_error.h"
#include "device/seqfile.h"
#include "fuzz/fuzz_support.h"

using namespace tesselo;

namespace {

// The longest start of `text` that is a number the item conversion reads: sign, digits, point,
// digits, and an exponent with at least one digit (D as well as E), in the C library's form.
std::string PlainNumber(const std::string& text) {
  size_t at = 0;
  auto digits = [&] {
    const size_t from = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at - from;
  };
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  size_t count = digits();
  if (at < text.size() && text[at] == '.') {
    ++at;
    count += digits();
  }
  if (count == 0) return "";
  std::string number = text.substr(0, at);
  if (at < text.size() &&
      (text[at] == 'e' || text[at] == 'E' || text[at] == 'd' || text[at] == 'D')) {
    size_t probe = at + 1;
    if (probe < text.size() && (text[probe] == '+' || text[probe] == '-')) ++probe;
    const size_t exponent_start = probe;
    while (probe < text.size() && text[probe] >= '0' && text[probe] <= '9') ++probe;
    if (probe > exponent_start) number += "e" + text.substr(at + 1, probe - at - 1);
  }
  return number;
}

void CheckConversion(const std::string& text) {
  const double value = device::NumberItemValue(text);
  fuzz::Check(!std::isnan(value), "an item converts to NaN");
  const std::string plain = PlainNumber(text);
  if (plain.empty()) {
    fuzz::Check(value == 0, "an item without digits is not 0");
    return;
  }
  const double expected = std::strtod(plain.c_str(), nullptr);
  if (!std::isfinite(expected) || std::fabs(expected) > 1e300) {
    fuzz::Check(std::fabs(value) >= 1e300, "a huge item converts to a small value");
    return;
  }
  // Below the normal range the last bits may differ; nothing there rounds to anything but 0.
  if (std::fabs(expected) < 1e-300) {
    fuzz::Check(std::fabs(value) < 1e-290, "a tiny item converts to a large value");
    return;
  }
  fuzz::Check(value == expected, "an item converts otherwise than strtod");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> text = fuzz::WithLeadingBlanks(data, size, 8300);
  fuzz::FuzzProgram p;
  p.files->Put("numbers.txt", text);
  device::Machine& m = p.program.machine;
  device::OpenInput(m, "numbers.txt", 1);
  fuzz::NumberItemModel model(text);
  // Each item takes at least one byte, so the end comes within size + 1 reads.
  for (size_t n = 0; n <= text.size() + 1; ++n) {
    const fuzz::NumberItemModel::Item expected = model.Next();
    int error = 0;
    int16_t value = 0;
    try {
      value = device::ReadNumberItem(m, 1);
    } catch (const device::FatalError& e) {
      error = e.number();
    }
    fuzz::Check(error == expected.error, "ReadNumberItem failed otherwise than the item rules");
    fuzz::Check(value == expected.value, "ReadNumberItem read another value");
    if (error == device::kInputPastEndOfFile) {
      device::CloseFile(m, 1);
      return 0;
    }
    CheckConversion(expected.text);
  }
  fuzz::Check(false, "the items never came to the end of the file");
  return 0;
}
