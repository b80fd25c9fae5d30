#include "platform/console.h"

#include <unistd.h>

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

}  // namespace

Console::Console(std::FILE* out, std::FILE* err)
    : out_(out), err_(err), out_is_terminal_(isatty(fileno(out)) == 1) {}

// A terminal here takes the UTF-8 bytes as they are.
void Console::PutText(std::FILE* f, std::string_view utf8) {
  Put(f, utf8);
}

void Console::Write(std::string_view cp437_text) {
  // Each piece carries its own colour and reset, so the user's terminal is never left coloured.
  std::string_view colour = out_is_terminal_ ? AnsiColour(colour_) : std::string_view();
  Put(out_, colour);
  Put(out_, Cp437ToUtf8(cp437_text));
  if (!colour.empty()) Put(out_, kAnsiReset);
  NoteOutputError();
}

}  // namespace tesselo::platform
