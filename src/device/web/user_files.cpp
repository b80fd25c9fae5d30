// The page's way to bring the user's own files into the program's directory (browser build
// only): a file is taken under a name the program itself gives files, so that it can open it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "device/file_name.h"
#include "platform/text_forms.h"
#include "platform/web/web_host.h"

namespace tesselo::device {
namespace {

// The extension of the file kinds a user brings: tiles and masks, QBasic programs, palettes.
constexpr std::array<std::string_view, 3> kUserExtensions = {".tsl", ".bas", ".pal"};

// Whether the name rule, given the name's part before its first ".", gives back the name
// itself: so "house.tsl" and "GAME.BAS" are taken, "notes.txt", "my.house.tsl" and
// ".house.tsl" are not.
bool IsNameTheProgramGives(std::string_view name) {
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view extension = name.substr(dot);
  bool known = false;
  for (std::string_view e : kUserExtensions)
    known = known || platform::EqualIgnoringCase(e, extension);
  if (!known) return false;
  const RuledName ruled = ApplyNameRule(name.substr(0, dot), extension, NameText::kUtf8);
  return ruled.ok() && ruled.file == name;
}

}  // namespace
}  // namespace tesselo::device

// 0 when the file is in, 1 for a name the program does not take, 2 when it could not be
// written (the bytes stay the caller's).
extern "C" int tesselo_web_add_file(const char* name, const uint8_t* bytes, size_t size) {
  using tesselo::platform::FileError;
  auto* host = tesselo::platform::WebHost::running();
  if (host == nullptr) return 2;
  if (!tesselo::device::IsNameTheProgramGives(name)) return 1;
  // Saved as the program saves: an existing file of that name, letter case ignored, replaced.
  const FileError result = host->files().ReplaceFile(name, {bytes, size});
  if (result == FileError::kOk) return 0;
  return result == FileError::kBadName ? 1 : 2;
}
