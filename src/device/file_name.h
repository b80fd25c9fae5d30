// The one rule for every name the user gives for a file: typed in the File menu, the tools'
// prompts and the Progger, given after /t, or given to tsl.
#pragma once

#include <string>
#include <string_view>

#include "platform/device_names.h"

namespace tesselo::device {

// How the given name is spelled: the program's own text (code page 437, as typed and as the
// command tail gives it), or UTF-8 (a name from a UTF-8 shell, as tsl gets it).
enum class NameText { kCp437, kUtf8 };

struct RuledName {
  enum class Verdict {
    kNothing,  // empty once trimmed: nothing was entered, nothing is done
    kRefused,  // no name a file can have: "Bad file name", nothing is done
    kOk,
  };
  Verdict verdict = Verdict::kNothing;
  std::string name;  // trimmed and cut at the first ".", spelled as given
  // What a message shows, spelled as given: name + extension, or for a refused name the name
  // as given (trimmed), which is what the user has to change.
  std::string shown;
  std::string file;  // name + extension in UTF-8, the file's name on disk; "" unless kOk

  bool ok() const { return verdict == Verdict::kOk; }
};

// Blanks are trimmed from both ends (empty: kNothing); everything from the first "." on is
// dropped; `extension` (".tsl", ".bas") is appended. The name is refused when what is left
// before the extension is no sound file name (IsSoundFileName): empty, or holding a path
// separator, a drive colon, a control character, a character DOS refuses in names, or a
// leading "-", or a character code page 437 lacks, or a device name. Letters above 127 are
// stored in their UTF-8 form.
RuledName ApplyNameRule(std::string_view given, std::string_view extension,
                        NameText text = NameText::kCp437);

// Whether `base` (UTF-8, without a directory part) is a name a file of the current directory
// may have: not empty; well-formed UTF-8, every character one of code page 437 (the editor
// and the Progger know no other); no "/", "\", ":"; no control character (C0, DEL, C1); none
// of " * + , ; < = > ? [ ] |; not beginning with "-", which every shell command would take
// for an option; not a device name (IsDeviceName), so the file can go to any DOS or Windows
// disk.
bool IsSoundFileName(std::string_view base);

// Which part of that rule `base` breaks, for a message that names it.
struct NameFault {
  enum class Kind {
    kNone,  // a sound file name
    kEmpty,
    kLeadingDash,
    kBrokenText,     // not well-formed UTF-8
    kControl,        // a control character
    kRefused,        // a path separator, a drive colon or a character DOS refuses in names
    kNotInCodePage,  // a character code page 437 lacks
    kDeviceName,
  };
  Kind kind = Kind::kNone;
  std::string character;  // the first character at fault (UTF-8), for kRefused and kNotInCodePage
};
NameFault FindNameFault(std::string_view base);

// Whether DOS and Windows take the part of a name before its extension for a device rather
// than a file (platform/device_names.h holds the list).
using platform::IsDeviceName;

}  // namespace tesselo::device
