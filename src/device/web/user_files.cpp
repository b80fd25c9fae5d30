// The page's way to bring the user's own files into the program's directory (browser build
// only): a file is taken under a name the program itself gives files, so that it can open it,
// or under the name of a shipped file it stands in for, once checked as the program reads it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "device/fatal_error.h"
#include "device/file_name.h"
#include "device/image_format.h"
#include "device/machine.h"
#include "device/seqfile.h"
#include "platform/memory_file_system.h"
#include "platform/page_host.h"
#include "platform/text_forms.h"

namespace tesselo::device {
namespace {

// The extension of the file kinds a user brings: tiles and masks, QBasic programs, palettes.
constexpr std::array<std::string_view, 3> kUserExtensions = {".tsl", ".bas", ".pal"};

// Why the name rule refuses `base` (UTF-8, the part before the extension), in words.
std::string FaultInWords(const NameFault& fault, std::string_view base) {
  switch (fault.kind) {
    case NameFault::Kind::kNone:
      return "";
    case NameFault::Kind::kEmpty:
      return "there is nothing before the \".\"";
    case NameFault::Kind::kLeadingDash:
      return "it begins with \"-\", which commands take for an option";
    case NameFault::Kind::kBrokenText:
      return "its letters are not well-formed UTF-8";
    case NameFault::Kind::kControl:
      return "it holds a control character";
    case NameFault::Kind::kRefused:
      return "it holds \"" + fault.character + "\", which DOS does not take in a file name";
    case NameFault::Kind::kNotInCodePage:
      return "it holds \"" + fault.character +
             "\", a character the program cannot show (it has the letters of code page 437)";
    case NameFault::Kind::kDeviceName:
      return std::string(base) + " is the name of a device on DOS and Windows";
  }
  return "";
}

// Which rule the name of a file brought in breaks, in words, or "" when it breaks none: the
// program must be able to open it by name, so its name must be one the name rule gives back
// unchanged (the part before its one ".", trimmed and checked, then one of the program's
// extensions): "house.tsl" and "GAME.BAS" are taken, "notes.txt", "my.house.tsl", " lead.tsl"
// and ".house.tsl" are not.
std::string NameRuleBroken(std::string_view name) {
  const size_t last = name.rfind('.');
  const std::string_view extension =
      last == std::string_view::npos ? std::string_view() : name.substr(last);
  bool known = false;
  for (std::string_view e : kUserExtensions)
    known = known || platform::EqualIgnoringCase(e, extension);
  if (!known) return "Tesselo reads only .tsl, .bas and .pal files";
  if (name.front() == '.') return "there is nothing before the \".\"";
  const std::string_view base = name.substr(0, last);
  if (base.find('.') != std::string_view::npos) {
    return "it has more than one \".\", and the program takes a name only up to the first";
  }
  if (!base.empty() && base.front() == ' ') return "it begins with a blank";
  if (!base.empty() && base.back() == ' ') return "it has a blank before the \".\"";
  if (const NameFault fault = FindNameFault(base); fault.kind != NameFault::Kind::kNone) {
    return FaultInWords(fault, base);
  }
  if (const size_t most = platform::MemoryFileSystem::kLongestName; name.size() > most) {
    return "it is too long: a file name has at most " + std::to_string(most) + " bytes, this one " +
           std::to_string(name.size());
  }
  return "";
}

// Why a file brought in is not taken under its name, for the page's message; "" when it is.
std::string NameRefusal(std::string_view name) {
  const std::string why = NameRuleBroken(name);
  return why.empty() ? why : "not a name Tesselo takes: " + why;
}

// The shipped files the program reads at start-up, which a file brought in under the same name
// stands in for: each must be what the program takes, or the next start would end in an error.
struct ShippedImage {
  std::string_view name;
  size_t data_bytes;  // the data length the program loads exactly
  bool picture;       // one 20 x 20 block
  const char* refusal;
};

constexpr ShippedImage kShippedImages[] = {
    {"tesselo.pal", 1024, false, "not a palette (an image file of 1024 data bytes)"},
    {"bgpic.tsl", 404, true, "not a 20 x 20 picture (an image file of one 20 x 20 block)"},
    {"tilebutt.tsl", 404, true, "not a 20 x 20 picture (an image file of one 20 x 20 block)"},
    {"tilemove.tsl", 404, true, "not a 20 x 20 picture (an image file of one 20 x 20 block)"},
    {"tilecol.tsl", 404, true, "not a 20 x 20 picture (an image file of one 20 x 20 block)"},
    {"tilesize.tsl", 404, true, "not a 20 x 20 picture (an image file of one 20 x 20 block)"},
    {"tileed1.tsl", 404, true, "not a 20 x 20 picture (an image file of one 20 x 20 block)"},
};

// Why the program could not start with `bytes` as the shipped file `name`; null when it could,
// or when `name` is none of them.
const char* ShippedFileRefusal(std::string_view name, std::span<const uint8_t> bytes) {
  for (const ShippedImage& shipped : kShippedImages) {
    if (!platform::EqualIgnoringCase(shipped.name, name)) continue;
    const ParsedImage image = ParseImageFile(bytes, shipped.data_bytes);
    const bool whole = image.problem == ImageProblem::kNone && !bytes.empty() &&
                       bytes[0] == kImageMark && image.data.size() == shipped.data_bytes;
    if (!whole) return shipped.refusal;
    if (shipped.picture) {
      const TileBlockCheck block = CheckTileBlock(image.data, shipped.data_bytes);
      if (block.width_field != 8 * kMaxTileSide || block.height != kMaxTileSide) {
        return shipped.refusal;
      }
    }
    return nullptr;
  }
  return nullptr;
}

// The font, read as the program reads it: numbers, one after the other, through the same
// reader, on a machine of its own.
constexpr std::string_view kFontFile = "fontdata.dat";
constexpr int kFontNumbers = 6048;  // the 6 x 8 glyphs of character codes 1 to 126

bool IsFont(platform::Host& host, std::span<const uint8_t> bytes) {
  Machine scratch(host, "");
  NumberedFile& file = scratch.files[1];
  file.mode = NumberedFile::Mode::kInput;
  file.name = std::string(kFontFile);
  // Bytes of no disk: the place they are held in names them.
  file.input = std::make_unique<platform::BytesHandle>(
      bytes, platform::FileIdentity{0, reinterpret_cast<uintptr_t>(bytes.data())});
  try {
    for (int i = 0; i < kFontNumbers; ++i) ReadNumberItem(scratch, 1);
  } catch (const FatalError&) {
    return false;
  }
  return true;
}

bool IsFontName(std::string_view name) {
  return platform::EqualIgnoringCase(name, kFontFile);
}

std::string g_refusal;

}  // namespace
}  // namespace tesselo::device

// Why the last file brought in was refused (results 1 and 3 of tesselo_web_add_file).
extern "C" const char* tesselo_web_refusal() {
  return tesselo::device::g_refusal.c_str();
}

// 0 when the file is in, 1 for a name the program does not take, 2 when it could not be
// written, 3 when the program could not read it as the shipped file of that name
// (tesselo_web_refusal says why of 1 and 3). The bytes stay the caller's.
extern "C" int tesselo_web_add_file(const char* name, const uint8_t* bytes, size_t size) {
  using tesselo::platform::FileError;
  tesselo::platform::Host* host = tesselo::platform::PageHost();
  if (host == nullptr) return 2;
  if (!tesselo::device::IsFontName(name)) {
    tesselo::device::g_refusal = tesselo::device::NameRefusal(name);
    if (!tesselo::device::g_refusal.empty()) return 1;
  }
  if (tesselo::device::IsFontName(name) && !tesselo::device::IsFont(*host, {bytes, size})) {
    tesselo::device::g_refusal = "not the program's font (a text of 6048 numbers)";
    return 3;
  }
  if (const char* refusal = tesselo::device::ShippedFileRefusal(name, {bytes, size})) {
    tesselo::device::g_refusal = refusal;
    return 3;
  }
  // Saved as the program saves: an existing file of that name, letter case ignored, replaced.
  const FileError result = host->files().ReplaceFile(name, {bytes, size});
  if (result == FileError::kOk) return 0;
  if (result != FileError::kBadName) return 2;
  tesselo::device::g_refusal = "not a name Tesselo takes";
  return 1;
}
