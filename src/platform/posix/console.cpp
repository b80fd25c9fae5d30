#include "platform/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/text_forms.h"

namespace tesselo::platform {
namespace {

// The ANSI foreground for the two colours the program uses; the rest show as the default.
std::string_view AnsiColour(int colour) {
  switch (colour) {
    case 7:
      return "\x1b[37m";
    case 9:
      return "\x1b[94m";
    default:
      return "";
  }
}

constexpr std::string_view kAnsiReset = "\x1b[0m";

void Put(std::FILE* f, std::string_view bytes) {
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
}

}  // namespace

Console::Console(std::FILE* out, std::FILE* err)
    : out_(out), err_(err), out_is_terminal_(isatty(fileno(out)) == 1) {}

void Console::NoteOutputError() {
  if (out_errno_ == 0 && std::ferror(out_) != 0) out_errno_ = errno != 0 ? errno : EIO;
}

void Console::Write(std::string_view cp437_text) {
  // Each piece carries its own colour and reset, so the user's terminal is never left coloured.
  std::string_view colour = out_is_terminal_ ? AnsiColour(colour_) : std::string_view();
  Put(out_, colour);
  Put(out_, Cp437ToUtf8(cp437_text));
  if (!colour.empty()) Put(out_, kAnsiReset);
  NoteOutputError();
}

void Console::EndLine() {
  Put(out_, "\n");
  // Keeps the help text and the lines on standard error in order on a shared terminal.
  std::fflush(out_);
  NoteOutputError();
}

void Console::SetColour(int colour) {
  colour_ = colour;
}

void Console::WriteErrorLine(std::string_view cp437_text) {
  std::fflush(out_);
  Put(err_, Cp437ToUtf8(cp437_text));
  Put(err_, "\n");
  std::fflush(err_);
}

std::string Console::FinishOutput() {
  std::fflush(out_);
  NoteOutputError();
  return out_errno_ == 0 ? "" : std::strerror(out_errno_);
}

}  // namespace tesselo::platform
