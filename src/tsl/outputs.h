// Where a command may write. An output must end in the extension of what is written, its own
// name must be one the program's name rule takes as it stands, and it must not be one of the
// command's inputs, so that a forgotten or mistyped output name can never replace a tile or a
// picture; each is a usage error, found before anything is read or written.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace tesselo::tsl {

// Whether `name` ends in `extension` (".png"), in any letter case.
bool HasExtension(const std::string& name, std::string_view extension);

// `name` with its extension (from the last '.' of its last part on) replaced by `extension`.
std::string WithExtension(const std::string& name, std::string_view extension);

// Whether the two names can mean the same file: equal once "./" and "a/../" are resolved and
// letter case is ignored, as the file names rule ignores it.
bool SameFileName(const std::string& a, const std::string& b);

// Throws UsageError when `output` does not end in `extension`, when its own name (after any
// directory) is not one the name rule takes as it stands, or when it names one of `inputs`.
void CheckOutput(const std::string& output, std::string_view extension,
                 std::span<const std::string> inputs);

}  // namespace tesselo::tsl
