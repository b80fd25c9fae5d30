// Where a command may write. An output must end in the extension of what is written, its own
// name must be one the program takes as it stands, and it must never be one of the command's
// inputs, however it is spelt, so that a forgotten or mistyped output name can never replace a
// tile, a picture or the palette; each is a usage error, found before anything is written.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace tesselo::tsl {

// Whether `name` ends in `extension` (".png"), in any letter case.
bool HasExtension(const std::string& name, std::string_view extension);

// `name` with its extension (from the last '.' of its last part on) replaced by `extension`.
std::string WithExtension(const std::string& name, std::string_view extension);

// Whether the two names can mean the same file: equal once "./" and "a/../" are resolved and
// letter case is ignored, as the file names rule ignores it.
bool SameFileName(const std::string& a, const std::string& b);

// The rule an output's own name (after any directory) follows.
enum class OutputName {
  // Tiles and .bas files, which the editor and the Progger open by name: the editor's whole
  // name rule, as it stands (code page 437, one "." before the extension, no device name).
  kEditorRule,
  // Pictures and palettes, which no program opens by that rule: only the plain safety rules
  // (no control character, none of the characters Windows refuses, no blank at either end, no
  // "-" first, no device name).
  kPlain,
};

// The number of characters (not bytes) of UTF-8 text.
size_t CharacterCount(std::string_view utf8);

// Throws UsageError when `output` does not end in `extension` or its own name breaks `rule`.
void CheckOutputName(const std::string& output, std::string_view extension, OutputName rule);

// A command's inputs, with the identity of each that can be opened as the command reads it.
class Inputs {
 public:
  Inputs(platform::FileSystem& files, std::span<const std::string> names);

  // Throws UsageError when `output` is one of the inputs: the same name, or, when it exists in
  // the current directory (`exists` false: known not to), the same file (links followed).
  void CheckNotAnInput(const std::string& output, bool exists = true) const;

 private:
  platform::FileSystem& files_;
  std::vector<std::string> names_;
  std::vector<std::pair<std::string, platform::FileIdentity>> identities_;
};

// Both checks for a command with one output.
void CheckOutput(platform::FileSystem& files, const std::string& output, std::string_view extension,
                 OutputName rule, std::span<const std::string> inputs);

}  // namespace tesselo::tsl
