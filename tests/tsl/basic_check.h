// A small checker of the QBasic text tsl bas writes: it knows only the statements that text may
// use, checks each line as QuickBASIC 4.5 and QB64 would take it, and runs the SUB, so a test
// sees the arrays a game would get. Anything else is an error. The rules it holds the text to:
// no DATA, READ, RESTORE or line label inside a SUB (QuickBASIC 4.5 keeps DATA and the labels
// RESTORE names in the module-level code; DATA anywhere would move the game's READ position);
// every variable declared before it is used, as OPTION _EXPLICIT wants (the SUB's own by its
// DIM, the arrays by the DIM SHARED lines of the comment, which the game puts at its start); no
// name a reserved word or beginning with FN; lines shorter than the QBasic editor's 255
// characters, printable ASCII, each ended by CR LF.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tesselo::tsl::test {

struct BasicArray {
  std::string name;            // as written, without the % suffix
  int upper = -1;              // the highest index the SUB fills
  std::vector<int16_t> words;  // what the SUB puts in
};

struct BasicCheck {
  std::vector<std::string> errors;  // empty when the text passes
  std::string sub_name;
  std::vector<BasicArray> arrays;       // in the order the SUB fills them
  std::map<std::string, int> dims;      // array name -> upper bound, from the comment's DIM lines
  std::vector<std::string> put_arrays;  // arrays named by the comment's PUT lines
};

// Checks `text` (one SUB and the comment lines before it, after an empty first line).
BasicCheck CheckBasicText(const std::string& text);

// The block PUT draws from an array's words: width (the first word / 8), height, pixels.
struct DrawnBlock {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};
DrawnBlock BlockOfWords(const std::vector<int16_t>& words);

}  // namespace tesselo::tsl::test
