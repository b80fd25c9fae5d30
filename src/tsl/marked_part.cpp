/*
 * Finds the lines between two marker lines in a text, and replaces or blanks them by byte
 * position. FindMarkedPart gives a MarkedPart only when the markers are unambiguous; the other
 * functions use its offsets without checking them again. They must therefore get the very text
 * that was searched, and a changed text needs a new search.
 */
#include "tsl/marked_part.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace tesselo::tsl {
namespace {

// Drops a CR from the line only, so the marker must come without a line end. A trailing blank
// makes the lines differ.
bool SameLine(std::string_view line, std::string_view marker) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() != marker.size()) return false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) !=
        std::tolower(static_cast<unsigned char>(marker[i]))) {
      return false;
    }
  }
  return true;
}

struct LineAt {
  size_t number = 0;  // from 1
  size_t start = 0;
  size_t end = 0;  // after its line end
};

// "\"marker\" on line 3", "... on lines 3 and 9", "... on no line".
std::string Where(const std::string& marker, const std::vector<LineAt>& lines) {
  std::string text = "\"" + marker + "\" on ";
  if (lines.empty()) return text + "no line";
  text += lines.size() == 1 ? "line " : "lines ";
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += i + 1 == lines.size() ? " and " : ", ";
    text += std::to_string(lines[i].number);
  }
  return text;
}

}  // namespace

PartSearch FindMarkedPart(std::string_view text, const PartMarkers& markers) {
  std::vector<LineAt> begins, ends;
  size_t number = 1;
  for (size_t start = 0; start < text.size(); ++number) {
    const size_t newline = text.find('\n', start);
    // A last line without a newline still counts and ends at the text's end.
    const size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (SameLine(line, markers.begin)) begins.push_back({number, start, end});
    if (SameLine(line, markers.end)) ends.push_back({number, start, end});
    start = end;
  }
  PartSearch search;
  if (begins.empty() && ends.empty()) return search;
  // The sizes are tested first, so the [0] accesses are valid.
  if (begins.size() == 1 && ends.size() == 1 && begins[0].number < ends[0].number) {
    search.part = MarkedPart{begins[0].start, ends[0].end, begins[0].number, ends[0].number};
    return search;
  }
  search.problem =
      "its marker lines do not stand once each, in order: " + Where(markers.begin, begins) + ", " +
      Where(markers.end, ends);
  return search;
}

// part.end lies past the end line's newline, so `replacement` must bring its own.
std::string ReplaceMarkedPart(std::string_view text, const MarkedPart& part,
                              std::string_view replacement) {
  std::string result(text.substr(0, part.start));
  result += replacement;
  result += text.substr(part.end);
  return result;
}

std::string TextAroundPart(std::string_view text, const MarkedPart& part) {
  std::string line_ends;
  for (const char c : text.substr(part.start, part.end - part.start)) {
    if (c == '\n') line_ends += '\n';
  }
  return ReplaceMarkedPart(text, part, line_ends);
}

bool LineAfterPartIs(std::string_view text, const MarkedPart& part, std::string_view line) {
  std::string_view next = text.substr(part.end);
  next = next.substr(0, next.find_first_of("\r\n"));
  // On a line of blanks alone the search gives npos, which min turns into the whole length.
  next.remove_prefix(std::min(next.find_first_not_of(" \t"), next.size()));
  // For an empty line npos + 1 wraps to 0, which leaves it empty.
  next = next.substr(0, next.find_last_not_of(" \t") + 1);
  return SameLine(next, line);
}

}  // namespace tesselo::tsl
