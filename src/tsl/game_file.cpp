/*
 * Finds a command's marked part in the text of an existing game, and later writes the game back.
 * FindGamePart takes the source over and either records where the part stands or throws a
 * UsageError; it writes nothing itself. WriteGame then expects that same Game, because the part's
 * place is valid only for the source it was found in.
 */
#include "tsl/game_file.h"

#include <cstdint>
#include <span>
#include <utility>

#include "device/fatal_error.h"
#include "device/seqfile.h"
#include "tsl/bas.h"
#include "tsl/errors.h"
#include "tsl/file_access.h"

namespace tesselo::tsl {
namespace {

std::span<const uint8_t> Bytes(std::string_view text) {
  return std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace

std::string Game::UserText() const {
  return part ? TextAroundPart(source, *part) : source;
}

Game FindGamePart(std::string source, const std::string& output, const PartMarkers& markers,
                  const std::string& what, const std::string& its) {
  // The source is moved first and searched where it now lives, in `game`.
  Game game{std::move(source), std::nullopt};
  const PartSearch search = FindMarkedPart(game.source, markers);
  if (!search.problem.empty()) {
    throw UsageError(output + ": " + what + " cannot be written again there, " + search.problem +
                     "; mend them, or take another --sub");
  }
  if (search.part && !LineAfterPartIs(game.source, *search.part, kEndSub)) {
    throw UsageError(output + ": " + what + " cannot be written again there: line " +
                     std::to_string(search.part->end_line + 1) + " after " + its +
                     " end line is not " + kEndSub);
  }
  game.part = search.part;
  return game;
}

void WriteGame(platform::FileSystem& files, const std::string& output, const Game& game,
               std::string_view part, std::string_view whole) {
  // Replacing rewrites the whole file from `game.source`, while appending leaves the old text to
  // AppendToFile and needs only `whole`.
  if (game.part) {
    WriteFileBytes(files, output, Bytes(ReplaceMarkedPart(game.source, *game.part, part)));
    return;
  }
  try {
    device::AppendToFile(files, output, Bytes(whole));
  } catch (const device::FatalError& error) {
    throw Failure(output, std::string("cannot write: ") + device::ErrorMessage(error.number()));
  }
}

}  // namespace tesselo::tsl
