/*
 * Checks a UTF-8 base name character by character and reports the first fault found, and turns a
 * user's entry into the name to show and the name on disk. Both uses share one check:
 * ApplyNameRule trims, cuts and converts the entry to UTF-8, then refuses it if FindNameFault
 * finds a fault. No state is kept between calls.
 */
#include "device/file_name.h"

#include <optional>
#include <string>

#include "platform/device_names.h"
#include "platform/text_forms.h"

namespace tesselo::device {
namespace {

constexpr std::string_view kRefusedCharacters = "/\\:\"*+,;<=>?[]|";

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

NameFault FindNameFault(std::string_view base) {
  using Kind = NameFault::Kind;
  if (base.empty()) return {Kind::kEmpty, ""};
  if (base.front() == '-') return {Kind::kLeadingDash, ""};
  size_t pos = 0;
  while (pos < base.size()) {
    const size_t start = pos;
    const std::optional<char32_t> c = platform::NextUtf8(base, pos);
    if (!c) return {Kind::kBrokenText, ""};
    if (IsControl(*c)) return {Kind::kControl, ""};
    const std::string character(base.substr(start, pos - start));
    if (!platform::Cp437Code(*c)) return {Kind::kNotInCodePage, character};
    // The test against 0x80 keeps the cast exact: the box character U+255D would otherwise shrink
    // to 0x5D and pass for "]".
    if (*c < 0x80 && kRefusedCharacters.find(static_cast<char>(*c)) != std::string_view::npos) {
      return {Kind::kRefused, character};
    }
  }
  if (IsDeviceName(base)) return {Kind::kDeviceName, ""};
  return {};
}

bool IsSoundFileName(std::string_view base) {
  return FindNameFault(base).kind == NameFault::Kind::kNone;
}

RuledName ApplyNameRule(std::string_view given, std::string_view extension, NameText text) {
  RuledName ruled;
  const std::string_view trimmed = platform::TrimBlanks(given);
  if (trimmed.empty()) return ruled;
  // The cut comes before the check: "house.old" leaves "house", while ".tsl" leaves nothing and is
  // refused rather than taken as no entry.
  ruled.name = std::string(trimmed.substr(0, trimmed.find('.')));
  const std::string base =
      text == NameText::kCp437 ? platform::Cp437ToUtf8(ruled.name) : ruled.name;
  if (!IsSoundFileName(base)) {
    ruled.verdict = RuledName::Verdict::kRefused;
    ruled.shown = std::string(trimmed);
    return ruled;
  }
  ruled.verdict = RuledName::Verdict::kOk;
  ruled.shown = ruled.name + std::string(extension);
  ruled.file = base + std::string(extension);
  return ruled;
}

}  // namespace tesselo::device
