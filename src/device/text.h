// Console text, the graphics-mode text cursor, the keyboard, the command tail, the timer, the
// end of the program and the fatal-error report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "device/fatal_error.h"
#include "device/machine.h"
#include "platform/text_forms.h"

namespace tesselo::device {

// Text without blanks at either end: the one rule for names, typed text and the command line.
using platform::TrimBlanks;

// Console colour 0..31 (error 5 above). The program uses 9 and 7 before the graphics mode.
void SetTextColour(Machine& m, int16_t colour);
// Moves the text cursor; row 0, column 0 or beyond the grid raise error 5.
void LocateText(Machine& m, int16_t row, int16_t column);
// Before the graphics mode: to the console. In graphics mode: each character drawn as an 8 x 8
// glyph in the ForegroundColour at the cursor, which moves on; a line end goes to column 1 of
// the next row.
void PrintText(Machine& m, std::string_view text, bool line_end);

// "" when no key waits; one character; or "\0" and the scan code for a key without a character.
std::string PollKey(Machine& m);
// The command line in code page 437, without its leading blanks, a..z raised to upper case,
// trailing blanks kept.
std::string CommandTail(Machine& m);

// Lets the time pass without using the CPU; nothing for 0 or less. The host answers the next
// mouse read at once, so a loop that times itself with this runs at its own pace.
void WaitMilliseconds(Machine& m, double milliseconds);

// Thrown to end the run; caught only at the top level, which returns its status.
using ProgramExit = platform::ProgramExit;

// Closes all numbered files and ends the program: status 0 for a normal end, 1 when it could
// not start (throws ProgramExit).
[[noreturn]] void EndProgram(Machine& m, int status = 0);

// Tells the host whether the program holds work not yet in a file, so that a host that can be
// closed under the program asks first.
void TellUnsavedWork(Machine& m, bool unsaved);

// The line at the text cursor (PrintText) and on standard error: the messages that end a run.
void PrintErrorLine(Machine& m, std::string_view line);

// Reports the error at the text cursor on the screen in the 8 x 8 font and on standard error,
// waits for a key where a person can press one, and closes all files. The caller then ends the
// program with status 1.
void ReportFatalError(Machine& m, const FatalError& error);

// A notice of the program's own, in code page 437, beside its screen: on standard error after
// "tesselo: ", and in the window's title for a few seconds.
void ShowNotice(Machine& m, std::string_view cp437_text);

}  // namespace tesselo::device
