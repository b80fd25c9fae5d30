// What a game's QBasic source defines, read as QuickBASIC 4.5 and QB64 read it, so that tsl bas
// adds nothing the game has already and takes the declarations the game has of its arrays.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tesselo::tsl {

// One array in a DIM, REDIM or COMMON statement (SHARED or not, QB64's "DIM SHARED AS INTEGER
// a(...), b(...)" too): "DIM SHARED TileHouse%(0 TO 201)" or "REDIM TileHouse(201) AS INTEGER".
struct ArrayDeclaration {
  std::string name;               // in capitals, without type suffix
  size_t line = 0;                // counted from 1
  std::string text;               // that line as it stands, blanks at its ends left out
  bool shared = false;            // SHARED: the program's SUBs reach it
  bool bounds_elsewhere = false;  // COMMON, STATIC or SHARED: the bounds come from a DIM
  std::string type;               // INTEGER, LONG, SINGLE, DOUBLE, STRING or the name after AS
  // "L TO U" for one dimension of whole numbers (a missing lower bound is the OPTION BASE);
  // "" for the empty () of COMMON; else the bounds as written.
  std::string bounds;
};

struct BasicDefinitions {
  // Every name the source defines at module level or as a procedure, in capitals and without
  // type suffix: SUB, FUNCTION and DECLARE names, arrays and variables of DIM, REDIM, COMMON,
  // STATIC and SHARED, CONST names, TYPE names, line labels, and the variables and arrays given
  // a value without DIM (QBasic makes them there).
  std::set<std::string> names;
  // The same names less those that only an array declaration gives.
  std::set<std::string> not_only_arrays;
  std::vector<ArrayDeclaration> arrays;
};

// Comments and string literals are skipped.
BasicDefinitions ReadBasicDefinitions(std::string_view source);

}  // namespace tesselo::tsl
