// The words QuickBASIC 4.5 reserves, for the checker: gathered here from QuickBASIC's own list
// of reserved words (its statements, functions, clauses, types and operators), apart from the
// list tsl bas keeps, so that a word missing from that one is caught.
#pragma once

#include <span>
#include <string_view>

namespace tesselo::tsl::test {

// Each word as QuickBASIC spells it, with its $ where it has one (CHR$, DATE$).
std::span<const std::string_view> QuickBasicReservedWords();

// Whether a name, without its type suffix, is a reserved word or one with its $ left off
// (QuickBASIC refuses Chr as a variable as well as Chr$). Letter case is ignored.
bool IsQuickBasicReservedWord(std::string_view name);

}  // namespace tesselo::tsl::test
