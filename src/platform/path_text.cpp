/*
 * Splits and normalises paths purely as text, without asking the file system. The style argument
 * decides whether '\\' separates and whether a drive can occur, so either system's rules can be
 * applied on any host. Splitting cuts at the last separator; normalising first sets the root
 * apart, then resolves the remaining parts against a stack.
 */
#include "platform/path_text.h"

#include <vector>

namespace tesselo::platform {
namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool HasDrive(std::string_view path, PathStyle style) {
  return style == PathStyle::kWindows && path.size() >= 2 && path[1] == ':' &&
         IsAsciiLetter(path[0]);
}

// The length of the path's start that no ".." goes above: "/" on POSIX; "C:", "C:\", "\" or
// "\\server\share\" on Windows.
size_t RootLength(std::string_view path, PathStyle style) {
  // False past the end, so the checks below need no length test of their own.
  const auto separator = [&](size_t i) {
    return i < path.size() && IsPathSeparator(path[i], style);
  };
  if (style == PathStyle::kPosix) return separator(0) ? 1 : 0;
  if (HasDrive(path, style)) return separator(2) ? 3 : 2;
  if (separator(0) && separator(1)) {
    // A share: two separators, the server, a separator, the share.
    size_t i = 2;
    // For "\\\\server\\share\\x", i goes from 2 to 9 past the server, then to 15 past the share.
    for (int part = 0; part < 2; ++part) {
      while (i < path.size() && !separator(i)) ++i;
      if (separator(i)) ++i;
    }
    return i;
  }
  return separator(0) ? 1 : 0;
}

}  // namespace

bool IsPathSeparator(char c, PathStyle style) {
  return c == '/' || (style == PathStyle::kWindows && c == '\\');
}

size_t LeafStart(std::string_view path, PathStyle style) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1], style)) return i;
  }
  return HasDrive(path, style) ? 2 : 0;
}

std::string_view LeafOf(std::string_view path, PathStyle style) {
  return path.substr(LeafStart(path, style));
}

std::string_view DirectoryOf(std::string_view path, PathStyle style) {
  return path.substr(0, LeafStart(path, style));
}

std::string LexicallyNormal(std::string_view path, PathStyle style) {
  const size_t root_length = RootLength(path, style);
  std::string root(path.substr(0, root_length));
  for (char& c : root) {
    if (IsPathSeparator(c, style)) c = '/';
  }
  std::vector<std::string_view> parts;
  size_t start = root_length;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsPathSeparator(path[end], style)) ++end;
    const std::string_view part = path.substr(start, end - start);
    // "a/../../b" gives "../b": the first ".." removes "a", the second has nothing to remove and
    // stays. After "/" it is dropped, but after a bare "C:" it is kept, as that path is relative.
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (root.empty() || root.back() != '/') {
        parts.push_back(part);  // above the current directory, which a root has none of
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string normal = root;
  // No separator goes before the first part: "C:" and "a" must give "C:a", not "C:/a".
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) normal += '/';
    normal += parts[i];
  }
  return normal.empty() ? std::string(".") : normal;
}

}  // namespace tesselo::platform
