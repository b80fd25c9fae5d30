// The text console the program was started from: standard output for the help text, standard
// error for the lines a closed window would otherwise take with it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tesselo::platform {

class Console {
 public:
  // `out` and `err` default to the process's standard streams; tests pass their own.
  explicit Console(std::FILE* out = stdout, std::FILE* err = stderr);

  // Text in code page 437; characters above 127 are written as their UTF-8 forms.
  void Write(std::string_view cp437_text);
  // A line end (the console's own; CR LF on DOS, LF here).
  void EndLine();
  // Foreground colour 0..15 of the PC palette; shown as an ANSI colour only on a terminal.
  void SetColour(int colour);
  // Clearing before the graphics mode would wipe the user's terminal for nothing, since the
  // program's screen is its own window: it is left alone.
  void Clear() {}
  // One line on standard error (UTF-8 from code page 437), with a line end.
  void WriteErrorLine(std::string_view cp437_text);
  // Writes out what standard output holds: "" when everything written has reached it, else
  // why not ("No space left on device").
  std::string FinishOutput();

 private:
  // Keeps the reason of the first failed write to `out_`.
  void NoteOutputError();
  // Writes the bytes as they are.
  static void Put(std::FILE* f, std::string_view bytes);
  // Writes UTF-8 text the way the system shows it where `f` is its console.
  static void PutText(std::FILE* f, std::string_view utf8);

  std::FILE* out_;
  std::FILE* err_;
  bool out_is_terminal_;
  int colour_ = 7;
  int out_errno_ = 0;
};

}  // namespace tesselo::platform
