#include "tsl/outputs.h"

#include <filesystem>

#include "device/file_name.h"
#include "platform/text_forms.h"
#include "tsl/errors.h"

namespace tesselo::tsl {
namespace {

// Letter case ignored, as the file layer finds names, accented letters included.
std::string Folded(const std::string& name) {
  return platform::FoldCase(std::filesystem::path(name).lexically_normal().string());
}

// The name as a message shows it: control characters as '?', so a line end in a name cannot
// break the message.
std::string Shown(std::string name) {
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return name;
}

}  // namespace

bool HasExtension(const std::string& name, std::string_view extension) {
  const size_t slash = name.find_last_of('/');
  const std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
  if (leaf.size() <= extension.size()) return false;  // ".png" alone has no name
  return platform::EqualIgnoringCase(std::string_view(leaf).substr(leaf.size() - extension.size()),
                                     extension);
}

std::string WithExtension(const std::string& name, std::string_view extension) {
  return std::filesystem::path(name).replace_extension(extension).string();
}

bool SameFileName(const std::string& a, const std::string& b) {
  return Folded(a) == Folded(b);
}

void CheckOutput(const std::string& output, std::string_view extension,
                 std::span<const std::string> inputs) {
  if (!HasExtension(output, extension)) {
    throw UsageError("the file to write must end in " + std::string(extension) + ", not \"" +
                     Shown(output) + "\"");
  }
  // The file's own name follows the program's name rule, so the editor and the Progger can
  // take it as it stands; a directory before it is the shell's business.
  const std::string leaf = output.substr(output.find_last_of('/') + 1);
  const std::string base = leaf.substr(0, leaf.size() - extension.size());
  const device::RuledName ruled = device::ApplyNameRule(leaf, extension, device::NameText::kUtf8);
  if (!ruled.ok() || ruled.name != base) {
    throw UsageError("\"" + Shown(leaf) +
                     "\" is no name for a file: one \".\", before the extension; none of "
                     "/ \\ : \" * + , ; < = > ? [ ] | or blanks at the ends; no control "
                     "character; no \"-\" first");
  }
  for (const std::string& input : inputs) {
    if (SameFileName(output, input)) {
      throw UsageError("\"" + Shown(output) + "\" is one of the files read; name another to write");
    }
  }
}

}  // namespace tesselo::tsl
