#include "tsl/outputs.h"

#include <memory>
#include <optional>

#include "device/file_name.h"
#include "platform/path_text.h"
#include "platform/text_forms.h"
#include "tsl/errors.h"

namespace tesselo::tsl {
namespace {

// Letter case ignored, as the file layer finds names, accented letters included.
std::string Folded(const std::string& name) {
  return platform::FoldCase(platform::LexicallyNormal(name));
}

// The name as a message shows it: control characters as '?', so a line end in a name cannot
// break the message.
std::string Shown(std::string name) {
  // The cast matters where char is signed: the bytes of an accented letter would be negative there
  // and turn into '?'.
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return name;
}

// Characters Windows refuses in a name, besides the control characters.
constexpr std::string_view kWindowsRefused = "\\:\"*?<>|";

// Expects the name without its directory. A "-" in front is refused because the name would read as
// an option when typed as an argument.
bool IsPlainSafeName(const std::string& leaf) {
  if (leaf.empty() || leaf.front() == '-' || leaf.front() == ' ' || leaf.back() == ' ') {
    return false;
  }
  size_t pos = 0;
  while (pos < leaf.size()) {
    const std::optional<char32_t> c = platform::NextUtf8(leaf, pos);
    // Decoding whole characters finds the control characters U+0080 to U+009F, which a test of
    // single bytes would confuse with parts of other letters. Text that is not valid UTF-8 is
    // refused too.
    if (!c || *c < 0x20 || (*c >= 0x7F && *c <= 0x9F)) return false;
    // The narrowing to char is only right for ASCII, so the range is tested first.
    if (*c < 0x80 && kWindowsRefused.find(static_cast<char>(*c)) != std::string_view::npos) {
      return false;
    }
  }
  // Only the part before the first dot is tested, so "con.png" is refused like "con".
  return !device::IsDeviceName(leaf.substr(0, leaf.find('.')));
}

// The identity of the file `open` opens; nullopt when it cannot be opened.
template <typename Open>
std::optional<platform::FileIdentity> IdentityOf(Open open) {
  // The handle lives only for this call; what callers keep is the identity. Identity is asked for
  // only after the open succeeded, when file is set.
  std::unique_ptr<platform::FileHandle> file;
  platform::FileIdentity identity;
  if (open(file) != platform::FileError::kOk ||
      file->Identity(identity) != platform::FileError::kOk) {
    return std::nullopt;
  }
  return identity;
}

}  // namespace

bool HasExtension(const std::string& name, std::string_view extension) {
  const std::string_view leaf = platform::LeafOf(name);
  if (leaf.size() <= extension.size()) return false;  // ".png" alone has no name
  return platform::EqualIgnoringCase(leaf.substr(leaf.size() - extension.size()), extension);
}

std::string WithExtension(const std::string& name, std::string_view extension) {
  // The extension starts at the leaf's last '.', unless that begins the leaf (".profile")
  // or the leaf is "..".
  const size_t leaf = platform::LeafStart(name);
  const size_t dot = name.rfind('.');
  const bool has_extension = dot != std::string::npos && dot > leaf && name.substr(leaf) != "..";
  return name.substr(0, has_extension ? dot : name.size()) + std::string(extension);
}

bool SameFileName(const std::string& a, const std::string& b) {
  return Folded(a) == Folded(b);
}

// Counts decoding steps, so a two-byte "é" is one character. The decoded value is ignored, and the
// loop ends only because NextUtf8 moves pos on.
size_t CharacterCount(std::string_view utf8) {
  size_t count = 0;
  for (size_t pos = 0; pos < utf8.size(); ++count) platform::NextUtf8(utf8, pos);
  return count;
}

void CheckOutputName(const std::string& output, std::string_view extension, OutputName rule) {
  if (!HasExtension(output, extension)) {
    throw UsageError("the file to write must end in " + std::string(extension) + ", not \"" +
                     Shown(output) + "\"");
  }
  // The file's own name is the program's business; a directory before it is the shell's.
  const std::string leaf(platform::LeafOf(output));
  if (rule == OutputName::kPlain) {
    if (IsPlainSafeName(leaf)) return;
    throw UsageError("\"" + Shown(leaf) +
                     "\" is no name for a file: none of \\ : \" * ? < > | or blanks at the "
                     "ends; no control character; no \"-\" first; no device name such as CON");
  }
  const std::string base = leaf.substr(0, leaf.size() - extension.size());
  const device::RuledName ruled = device::ApplyNameRule(leaf, extension, device::NameText::kUtf8);
  if (!ruled.ok() || ruled.name != base) {
    throw UsageError("\"" + Shown(leaf) +
                     "\" is no name for a file the editor opens: one \".\", before the "
                     "extension; only characters of code page 437; none of / \\ : \" * + , ; "
                     "< = > ? [ ] | or blanks at the ends; no control character; no \"-\" "
                     "first; no device name such as CON");
  }
}

// Copies the names and takes each identity once, so later checks open no input again. An input
// that cannot be opened has no identity but is still compared by name.
Inputs::Inputs(platform::FileSystem& files, std::span<const std::string> names)
    : files_(files), names_(names.begin(), names.end()) {
  for (const std::string& name : names_) {
    // One that cannot be opened is not read either; the command says so when it reads it.
    const std::optional<platform::FileIdentity> identity =
        IdentityOf([&](auto& file) { return files.OpenForReading(name, file); });
    if (identity) identities_.emplace_back(name, *identity);
  }
}

// The name comparison comes first and needs no file on disk. The identities then catch an input
// reached under another name, such as through a link.
void Inputs::CheckNotAnInput(const std::string& output, bool exists) const {
  for (const std::string& input : names_) {
    if (SameFileName(output, input)) {
      throw UsageError("\"" + Shown(output) + "\" is one of the files read; name another to write");
    }
  }
  if (!exists || identities_.empty()) return;
  const std::optional<platform::FileIdentity> identity =
      IdentityOf([&](auto& file) { return files_.OpenExisting(output, file); });
  // An output that cannot be opened gives nothing to compare, so the name check alone decides.
  if (!identity) return;
  for (const auto& [input, read] : identities_) {
    if (read == *identity) {
      throw UsageError("\"" + Shown(output) + "\" is " + Shown(input) +
                       ", one of the files read; name another to write");
    }
  }
}

// The spelling is checked before Inputs is built, so a malformed name is refused without opening a
// file.
void CheckOutput(platform::FileSystem& files, const std::string& output, std::string_view extension,
                 OutputName rule, std::span<const std::string> inputs) {
  CheckOutputName(output, extension, rule);
  Inputs(files, inputs).CheckNotAnInput(output);
}

}  // namespace tesselo::tsl
