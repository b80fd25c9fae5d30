#include "platform/console.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/text_forms.h"

namespace tesselo::platform {

void Console::Put(std::FILE* f, std::string_view bytes) {
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
}

void Console::NoteOutputError() {
  if (out_errno_ == 0 && std::ferror(out_) != 0) out_errno_ = errno != 0 ? errno : EIO;
}

void Console::EndLine() {
  // On Windows standard output is in text mode: the line end reaches a file as CR LF, as on DOS.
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
  PutText(err_, Cp437ToUtf8(cp437_text));
  Put(err_, "\n");
  std::fflush(err_);
}

std::string Console::FinishOutput() {
  std::fflush(out_);
  NoteOutputError();
  return out_errno_ == 0 ? "" : std::strerror(out_errno_);
}

}  // namespace tesselo::platform
