/*
 * Looks up a character's glyph rows in the included table, answering codes from 128 on with one
 * shared blank glyph.
 */
#include "device/bios_font.h"

namespace tesselo::device {
namespace {

#include "bios_font.inc"

constexpr uint8_t kBlankGlyph[8] = {};

}  // namespace

std::span<const uint8_t, 8> BiosGlyph(unsigned char code) {
  if (code >= 128) return std::span<const uint8_t, 8>(kBlankGlyph);
  return std::span<const uint8_t, 8>(kBiosFont[code]);
}

}  // namespace tesselo::device
