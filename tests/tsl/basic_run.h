// The checker's runner for the SUBs tsl map writes: it takes the text's SUBs as QuickBASIC 4.5
// and QB64 would (printable ASCII lines of fewer than 255 characters, ended by CR LF; no DATA,
// READ, RESTORE or line label in a SUB; every variable declared, as OPTION _EXPLICIT wants, and
// every one declared used, as QB64 -w wants; no reserved word as a name; the shared arrays from
// the comment's DIM SHARED or REDIM SHARED lines) and runs them on a model of SCREEN 13: PUT with
// PSET, AND and OR of the blocks in an integer array (the whole block on the screen, or "Illegal
// function call"), BLOAD of a memory image into an array, 16-bit integers that overflow as QBasic's
// do, and subscripts checked against the DIM lines. Anything the runner does not know is an error.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tesselo::tsl::test {

inline constexpr int kScreen13Width = 320;
inline constexpr int kScreen13Height = 200;

struct BasicArrayValue {
  std::string name;                         // as the DIM line writes it, without %
  std::vector<std::pair<int, int>> bounds;  // lower and upper bound of each index
  std::vector<int16_t> words;               // the first index counting fastest, as in QBasic
};

// A PUT as it ran: where, the block's bytes (header and pixels), and PSET, AND or OR.
struct PutCall {
  int x = 0, y = 0;
  std::vector<uint8_t> block;
  std::string action;
};

class BasicRunner {
 public:
  // `files` gives the bytes of a file BLOAD names (empty when it is not there).
  BasicRunner(const std::string& text,
              std::function<std::vector<uint8_t>(const std::string&)> files = {});
  ~BasicRunner();

  // What is wrong with the text, and what went wrong running it; empty when all is well.
  const std::vector<std::string>& errors() const;
  // Runs a SUB with these values of its parameters.
  void Call(const std::string& sub, const std::vector<int>& args = {});

  const std::array<uint8_t, kScreen13Width * kScreen13Height>& screen() const;
  const BasicArrayValue* Array(const std::string& name) const;
  const std::vector<PutCall>& Puts() const;  // the PUT statements run so far, in order

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace tesselo::tsl::test
