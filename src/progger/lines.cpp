/*
 * Builds the BASIC source of a palette-loading SUB, one string per line in file order.
 */
#include <string>
#include <vector>

#include "progger/progger.h"

namespace tesselo::progger {

// The BASIC loop steps i by 4 but sends three bytes to the palette port, skipping every fourth:
// colour 2 comes from offsets 8, 9 and 10, and 256 colours span 1024 bytes.
std::vector<std::string> ProggerLines(const std::string& tile_file) {
  const std::string quote = "\"";
  return {
      "SUB SetupPalette",
      "",
      "' You probably want DEFINT A-Z in your program.",
      "' Add this to your dims: DIM Pal(512)",
      "' Make sure tesselo.pal is in the directory,",
      "' Then CALL SetupPalette.",
      "' To Load a tile:",
      "' DEF SEG = VARSEG(Array(0)): BLOAD " + quote + tile_file + quote + ", VARPTR(Array(0))",
      "' Important! Make sure that you DIM Array(201)!",
      "",
      "DEF SEG = VARSEG(Pal(0))",
      "BLOAD " + quote + "tesselo.pal" + quote + ", 0",
      "i = 0",
      "FOR c = 0 TO 255",
      " OUT &H3C8, C",
      " OUT &H3C9, PEEK(i)",
      " OUT &H3C9, PEEK(i + 1)",
      " OUT &H3C9, PEEK(i + 2)",
      " i = i + 4",
      "NEXT c",
      "DEF SEG",
      "",
      "END SUB",
  };
}

}  // namespace tesselo::progger
