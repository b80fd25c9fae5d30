// The QBasic game a tsl command writes its text into (-o): the file as it is, and where in it
// the command's marked part stands when an earlier run wrote it. The part is written again in
// place; a game without it has the whole text added at its end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "tsl/marked_part.h"

namespace tesselo::tsl {

struct Game {
  std::string source;  // "" when the file is not there yet
  std::optional<MarkedPart> part;

  // What the user wrote round the part; the whole source when there is none.
  std::string UserText() const;
};

// The game `output` holding `source`, with its part between `markers` found. The part must be
// one to trust, and stand just before its SUB's END SUB, which stays as it is; otherwise a
// UsageError names `what` ("the tiles of GAMETILES") and the line, with `its` ("their") for
// the end line's owner.
Game FindGamePart(std::string source, const std::string& output, const PartMarkers& markers,
                  const std::string& what, const std::string& its);

// Writes the game: `part` in place of the old part when there is one, else `whole` added at
// the end of the file (which it creates when it is not there). Throws Failure naming `output`.
void WriteGame(platform::FileSystem& files, const std::string& output, const Game& game,
               std::string_view part, std::string_view whole);

}  // namespace tesselo::tsl
