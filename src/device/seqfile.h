// Numbered sequential files: the font loader reads numbers, the Progger appends lines.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "device/file_source.h"
#include "device/machine.h"
#include "platform/files.h"

namespace tesselo::device {

// Opens an existing file for input (53 when missing, 55 when the number is open, 52 for an
// empty name or a number outside 1..255). `source` says where the file is looked for.
void OpenInput(Machine& m, const std::string& name, int file_number,
               FileSource source = FileSource::kAny);
// Opens a file for appending, creating it when missing. When the file ends in a run of Ctrl-Z
// bytes (the DOS end mark), writing starts at the first of them; a Ctrl-Z followed by anything
// else is text and stays. The text reaches the disk when the file is closed, all of it or
// nothing.
void OpenAppend(Machine& m, const std::string& name, int file_number);
// Appends `text` to the file as OpenAppend, WriteText and CloseFile do, for a text made
// elsewhere: created when missing, written from the first of the Ctrl-Z bytes that end it,
// reaching the disk all of it or nothing. Raises the file's error.
void AppendToFile(platform::FileSystem& files, const std::string& name,
                  std::span<const uint8_t> text);
// The next numeric item (separated by blanks, commas or line ends); 62 at the end of the file,
// 6 outside the 16-bit range.
int16_t ReadNumberItem(Machine& m, int file_number);
// The value of a number's text as an item converts it (sign, digits, point, exponent; 0 when
// it has no digits), before rounding and the range check.
double NumberItemValue(std::string_view text);

// A text item is written as it is; an integer item as its number text and one blank.
using TextItem = std::variant<std::string_view, int16_t>;
void WriteText(Machine& m, int file_number, std::initializer_list<TextItem> items, bool line_end);

// Writes out what is buffered and closes the file; a number that is not open is left alone.
// A failing write raises its error and leaves the file on disk as it was.
void CloseFile(Machine& m, int file_number);
// Closes every open file; used by the program's end. Discards pending appends when
// `commit` is false.
void CloseAllFiles(Machine& m, bool commit = true);

}  // namespace tesselo::device
