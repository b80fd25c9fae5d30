/*
 * Converts names between UTF-8 and UTF-16 with two calls each way, the first to measure and the
 * second to fill a string of just that size. The path helpers build on the same pair.
 */
#include "platform/windows/win32.h"

#include "platform/text_forms.h"

namespace tesselo::platform::win32 {

std::optional<std::wstring> Widen(std::string_view utf8) {
  // Windows' own decoder lets some malformed forms through; the program's rule decides.
  if (!IsUtf8(utf8)) return std::nullopt;
  // Windows fails a conversion of length 0, so empty text is answered here and stays distinct from
  // nullopt.
  if (utf8.empty()) return std::wstring();
  const int size = static_cast<int>(utf8.size());
  const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), n);
  return wide;
}

std::string Narrow(std::wstring_view utf16) {
  if (utf16.empty()) return std::string();
  const int size = static_cast<int>(utf16.size());
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string narrow(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, narrow.data(), n, nullptr, nullptr);
  return narrow;
}

// Malformed UTF-8 gives an empty path, the same as empty text; a caller that must tell them apart
// needs Widen.
std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(Widen(utf8).value_or(std::wstring()));
}

std::string PathToUtf8(const std::filesystem::path& path) {
  return Narrow(path.native());
}

}  // namespace tesselo::platform::win32
