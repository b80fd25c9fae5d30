// A part of a text file that a tsl command writes and writes again: the lines from a begin
// marker line to an end marker line, both the command's own. Running the command again replaces
// what stands between them (the markers included) and keeps every other byte of the file, so
// the user's own lines are never touched; a file without the markers is only ever added to.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tesselo::tsl {

// The two marker lines, without their line ends; they are matched whole, letter case ignored,
// a line ending in CR LF or in LF alone.
struct PartMarkers {
  std::string begin;
  std::string end;
};

// Where the part lies: bytes [start, end) from the first byte of the begin line to the end of
// the end line with its line end; the lines counted from 1.
struct MarkedPart {
  size_t start = 0;
  size_t end = 0;
  size_t begin_line = 0;
  size_t end_line = 0;
};

struct PartSearch {
  std::optional<MarkedPart> part;  // when the markers stand once each, in order
  std::string problem;             // why the markers cannot be trusted; "" when they can
};

// Finds the part in `text`. No marker at all gives neither part nor problem; a begin line
// without its end line, either of them twice, or the end before the begin gives a problem that
// names the lines.
PartSearch FindMarkedPart(std::string_view text, const PartMarkers& markers);

// `text` with the part replaced by `replacement`, every other byte as it was.
std::string ReplaceMarkedPart(std::string_view text, const MarkedPart& part,
                              std::string_view replacement);

// What the user wrote round the part: `text` with the part's lines left empty, their line ends
// kept, so every other line keeps its number.
std::string TextAroundPart(std::string_view text, const MarkedPart& part);

// Whether the line just after the part is `line`, blanks and tabs round it and letter case
// ignored: for a part that must stay right before a line the command does not write (END SUB).
bool LineAfterPartIs(std::string_view text, const MarkedPart& part, std::string_view line);

}  // namespace tesselo::tsl
