#include "basic_check.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

namespace tesselo::tsl::test {
namespace {

// Words QBasic 4.5 reserves that a tile's name could spell; a name may not be one of them.
const std::set<std::string> kKeywords = {
    "ABS",     "AND",     "AS",     "BEEP", "BLOAD",    "BSAVE",  "CALL",   "CASE",   "CHAIN",
    "CIRCLE",  "CLEAR",   "CLOSE",  "CLS",  "COLOR",    "COMMON", "CONST",  "DATA",   "DATE$",
    "DECLARE", "DEF",     "DIM",    "DO",   "DRAW",     "ELSE",   "END",    "ERASE",  "ERROR",
    "EXIT",    "FIELD",   "FILES",  "FOR",  "FUNCTION", "GET",    "GOSUB",  "GOTO",   "IF",
    "INPUT",   "IS",      "KEY",    "KILL", "LET",      "LINE",   "LOCATE", "LOOP",   "MOD",
    "NAME",    "NEXT",    "NOT",    "ON",   "OPEN",     "OR",     "OUT",    "PAINT",  "PALETTE",
    "PEEK",    "PLAY",    "POINT",  "POKE", "PRINT",    "PSET",   "PUT",    "READ",   "REDIM",
    "REM",     "RESTORE", "RETURN", "RUN",  "SCREEN",   "SEG",    "SELECT", "SHARED", "SHELL",
    "SOUND",   "STATIC",  "STEP",   "STOP", "SUB",      "SWAP",   "SYSTEM", "THEN",   "TIMER",
    "TO",      "TYPE",    "UNTIL",  "VIEW", "WAIT",     "WEND",   "WHILE",  "WIDTH",  "WINDOW",
    "WRITE",   "XOR"};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool ValidName(const std::string& name) {
  if (name.empty() || name.size() > 40 || !std::isalpha(static_cast<unsigned char>(name[0]))) {
    return false;
  }
  if (!std::all_of(name.begin(), name.end(),
                   [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })) {
    return false;
  }
  const std::string upper = Upper(name);
  return kKeywords.count(upper) == 0 && upper.rfind("FN", 0) != 0;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.rfind(prefix, 0) == 0;
}

// "Name%" -> "Name", or "" when it is not a valid integer variable.
std::string IntegerVariable(const std::string& text) {
  if (text.size() < 2 || text.back() != '%') return "";
  const std::string name = text.substr(0, text.size() - 1);
  return ValidName(name) ? name : "";
}

std::vector<std::string> Split(const std::string& s, const std::string& by) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at = s.find(by); at != std::string::npos; at = s.find(by, start)) {
    parts.push_back(s.substr(start, at - start));
    start = at + by.size();
  }
  parts.push_back(s.substr(start));
  return parts;
}

class Checker {
 public:
  explicit Checker(BasicCheck& result) : r_(result) {}

  void Error(size_t line, const std::string& what) {
    r_.errors.push_back("line " + std::to_string(line + 1) + ": " + what);
  }

  void Run(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
      const size_t end = text.find("\r\n", start);
      if (end == std::string::npos) {
        Error(lines.size(), "no CR LF at the end");
        lines.push_back(text.substr(start));
        break;
      }
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (line.size() >= 255) Error(i, "longer than 254 characters");
      for (char c : line) {
        if (c < 0x20 || c > 0x7E) Error(i, "a character that is not printable ASCII");
      }
      Statement(i, line);
    }
    if (!in_sub_ && !ended_) Error(lines.size(), "no SUB");
    if (in_sub_) Error(lines.size(), "no END SUB");
    Execute();
  }

 private:
  struct Loop {
    std::string array;
    int upper;
  };

  void Statement(size_t i, const std::string& line) {
    if (ended_ && !line.empty()) return Error(i, "text after END SUB");
    if (line.empty()) return;
    if (line[0] == '\'') return Comment(i, line.substr(1));
    if (!in_sub_) {
      if (!StartsWith(line, "SUB ")) return Error(i, "a statement outside the SUB: " + line);
      r_.sub_name = line.substr(4);
      if (!ValidName(r_.sub_name)) Error(i, "bad SUB name \"" + r_.sub_name + "\"");
      in_sub_ = true;
      return;
    }
    if (line == "END SUB") {
      in_sub_ = false;
      ended_ = true;
      return;
    }
    if (line == "EXIT SUB") {
      exited_ = true;
      return;
    }
    if (StartsWith(line, "RESTORE ")) {
      if (exited_ || !restore_.empty()) return Error(i, "RESTORE out of place");
      restore_ = line.substr(8);
      return;
    }
    if (StartsWith(line, "DATA ")) {
      if (!exited_) Error(i, "DATA before EXIT SUB");
      if (label_.empty()) Error(i, "DATA before the label");
      for (const std::string& item : Split(line.substr(5), ", ")) Value(i, item);
      return;
    }
    if (StartsWith(line, "FOR ")) return ForLine(i, line);
    if (line.back() == ':' && line.find(' ') == std::string::npos) {
      const std::string label = line.substr(0, line.size() - 1);
      if (!ValidName(label)) Error(i, "bad label \"" + label + "\"");
      if (!label_.empty()) Error(i, "a second label");
      label_ = label;
      data_at_label_ = data_.size();
      return;
    }
    Error(i, "a statement this checker does not know: " + line);
  }

  void Comment(size_t i, const std::string& text) {
    if (StartsWith(text, "   DIM SHARED ")) {
      const std::string decl = text.substr(14);
      // Name%(0 TO n): the lower bound given, whatever OPTION BASE says.
      const size_t open = decl.find("%(0 TO ");
      if (open == std::string::npos || decl.back() != ')') return Error(i, "bad DIM line");
      int upper = -1;
      const std::string bound = decl.substr(open + 7, decl.size() - open - 8);
      std::from_chars(bound.data(), bound.data() + bound.size(), upper);
      r_.dims[decl.substr(0, open)] = upper;
    } else if (StartsWith(text, "   PUT (x, y), ")) {
      const std::string rest = text.substr(15);
      const size_t comma = rest.find(", PSET");
      if (comma == std::string::npos) return Error(i, "bad PUT line");
      r_.put_arrays.push_back(IntegerVariable(rest.substr(0, comma)));
    }
  }

  void ForLine(size_t i, const std::string& line) {
    if (exited_) return Error(i, "FOR after EXIT SUB");
    // FOR v% = 0 TO n: READ Array%(v%): NEXT v%
    const std::vector<std::string> parts = Split(line, ": ");
    if (parts.size() != 3) return Error(i, "bad FOR line");
    const std::vector<std::string> head = Split(parts[0], " ");
    if (head.size() != 6 || head[0] != "FOR" || head[2] != "=" || head[3] != "0" ||
        head[4] != "TO") {
      return Error(i, "bad FOR");
    }
    const std::string counter = head[1];
    if (IntegerVariable(counter).empty()) Error(i, "bad counter " + counter);
    int upper = -1;
    const auto [end, ec] = std::from_chars(head[5].data(), head[5].data() + head[5].size(), upper);
    if (ec != std::errc() || end != head[5].data() + head[5].size() || upper < 0) {
      Error(i, "bad upper bound");
    }
    if (parts[2] != "NEXT " + counter) Error(i, "NEXT does not match FOR");
    const std::string& read = parts[1];
    const std::string suffix = "(" + counter + ")";
    if (!StartsWith(read, "READ ") || read.size() <= 5 + suffix.size() ||
        read.substr(read.size() - suffix.size()) != suffix) {
      return Error(i, "bad READ");
    }
    const std::string array = IntegerVariable(read.substr(5, read.size() - 5 - suffix.size()));
    if (array.empty()) return Error(i, "bad array name in " + read);
    for (const Loop& l : loops_) {
      if (Upper(l.array) == Upper(array)) Error(i, "array " + array + " filled twice");
    }
    loops_.push_back(Loop{array, upper});
  }

  void Value(size_t i, const std::string& item) {
    int value = 0;
    const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
    if (item.empty() || ec != std::errc() || end != item.data() + item.size()) {
      return Error(i, "DATA value \"" + item + "\" is no integer");
    }
    if (value < -32768 || value > 32767) {
      return Error(i, "DATA value " + item + " does not fit an integer");
    }
    data_.push_back(static_cast<int16_t>(value));
  }

  // The SUB as QBasic runs it: RESTORE to the label, then each FOR's READs in turn.
  void Execute() {
    if (restore_.empty() || Upper(restore_) != Upper(label_)) {
      r_.errors.push_back("RESTORE does not name the DATA label");
      return;
    }
    size_t next = data_at_label_;
    for (const Loop& loop : loops_) {
      BasicArray array{loop.array, loop.upper, {}};
      for (int k = 0; k <= loop.upper; ++k) {
        if (next >= data_.size()) {
          r_.errors.push_back("Out of DATA reading " + loop.array);
          return;
        }
        array.words.push_back(data_[next++]);
      }
      r_.arrays.push_back(array);
    }
    if (next != data_.size()) {
      r_.errors.push_back(std::to_string(data_.size() - next) + " DATA values are never read");
    }
  }

  BasicCheck& r_;
  bool in_sub_ = false;
  bool ended_ = false;
  bool exited_ = false;
  std::string restore_;
  std::string label_;
  size_t data_at_label_ = 0;
  std::vector<int16_t> data_;
  std::vector<Loop> loops_;
};

}  // namespace

BasicCheck CheckBasicText(const std::string& text) {
  BasicCheck result;
  Checker(result).Run(text);
  return result;
}

DrawnBlock BlockOfWords(const std::vector<int16_t>& words) {
  std::vector<uint8_t> bytes;
  for (int16_t w : words) {
    const auto u = static_cast<uint16_t>(w);
    bytes.push_back(static_cast<uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<uint8_t>(u >> 8));
  }
  DrawnBlock block;
  if (bytes.size() < 4) return block;
  block.width = (bytes[0] | (bytes[1] << 8)) / 8;
  block.height = bytes[2] | (bytes[3] << 8);
  const size_t count = static_cast<size_t>(block.width) * static_cast<size_t>(block.height);
  if (bytes.size() < 4 + count) return DrawnBlock{};
  block.pixels.assign(bytes.begin() + 4, bytes.begin() + 4 + static_cast<long>(count));
  return block;
}

}  // namespace tesselo::tsl::test
