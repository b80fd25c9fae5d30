// The Windows API as the Windows file code takes it, and the one conversion between the
// program's UTF-8 and the API's UTF-16.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h names ReplaceFileW so; the file system has a method of that name.
#undef ReplaceFile

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tesselo::platform::win32 {

// nullopt for text that is not well-formed UTF-8: no such name can be given to Windows.
std::optional<std::wstring> Widen(std::string_view utf8);
// Unpaired surrogates (which Windows names may hold) become U+FFFD.
std::string Narrow(std::wstring_view utf16);

// A path from UTF-8, and a path's UTF-8 form: std::filesystem takes the ANSI code page for
// narrow strings here, whatever the code page is.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string PathToUtf8(const std::filesystem::path& path);

// Closes a handle when it goes.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle(Handle&& other) noexcept : h_(other.h_) { other.h_ = INVALID_HANDLE_VALUE; }
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Close();
      h_ = other.h_;
      other.h_ = INVALID_HANDLE_VALUE;
    }
    return *this;
  }

  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  // Whether closing worked (a write that only fails when the file is closed shows here).
  bool Close() {
    if (!valid()) return true;
    const bool closed = ::CloseHandle(h_) != 0;
    h_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE h_ = INVALID_HANDLE_VALUE;
};

}  // namespace tesselo::platform::win32
