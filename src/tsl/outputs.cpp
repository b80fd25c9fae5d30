#include "tsl/outputs.h"

#include <filesystem>

#include "tsl/errors.h"

namespace tesselo::tsl {
namespace {

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Folded(const std::string& name) {
  std::string folded = std::filesystem::path(name).lexically_normal().string();
  for (char& c : folded) c = AsciiLower(c);
  return folded;
}

}  // namespace

bool HasExtension(const std::string& name, std::string_view extension) {
  const size_t slash = name.find_last_of('/');
  const std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
  if (leaf.size() <= extension.size()) return false;  // ".png" alone has no name
  for (size_t i = 0; i < extension.size(); ++i) {
    if (AsciiLower(leaf[leaf.size() - extension.size() + i]) != AsciiLower(extension[i])) {
      return false;
    }
  }
  return true;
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
                     output + "\"");
  }
  for (const std::string& input : inputs) {
    if (SameFileName(output, input)) {
      throw UsageError("\"" + output + "\" is one of the files read; name another to write");
    }
  }
}

}  // namespace tesselo::tsl
