/*
 * Reads a generated SUB line by line, reports what falls outside a narrow set of statements, and
 * works out the integer arrays the SUB would fill. CheckBasicText hands a Checker the result to
 * fill; Run splits the text with EditorLines and passes the lines in order to Statement, which
 * picks a handler by the line's first words. Order matters: the comment's DIM SHARED lines fill
 * dims before the SUB looks names up there, string assignments collect hexadecimal digits, and
 * Next turns them into words once the loop is complete. BlockOfWords stands apart and decodes such
 * words into a pixel block.
 */
#include "basic_check.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <optional>
#include <set>

#include "basic_lines.h"
#include "basic_words.h"
#include "tsl/basic_text.h"

namespace tesselo::tsl::test {
namespace {

// Takes a bare name without its type suffix: 1 to 40 letters and digits, a letter first. The last
// two tests see it in capitals, so fnTile is refused like FNTILE.
bool ValidName(const std::string& name) {
  if (name.empty() || name.size() > 40 || !std::isalpha(static_cast<unsigned char>(name[0]))) {
    return false;
  }
  if (!std::all_of(name.begin(), name.end(),
                   [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })) {
    return false;
  }
  const std::string upper = Upper(name);
  return !IsQuickBasicReservedWord(upper) && upper.rfind("FN", 0) != 0;
}

// "Name%" -> "Name" for suffix '%', or "" when it is not a valid variable of that type.
std::string Variable(const std::string& text, char suffix) {
  if (text.size() < 2 || text.back() != suffix) return "";
  const std::string name = text.substr(0, text.size() - 1);
  return ValidName(name) ? name : "";
}

// Empty pieces are kept: "a$, " split by ", " gives "a$" and "", which lets Dim report the
// trailing comma.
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

// QBasic's MID$(s, start, length), start counted from 1.
std::string Mid(const std::string& s, int start, int length) {
  // substr shortens a length that runs past the end, so the result can be shorter than asked; Next
  // relies on that to see when the digits run out.
  if (start < 1 || static_cast<size_t>(start) > s.size()) return "";
  return s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length));
}

// QBasic's VAL("&H" + digits): the hexadecimal digits at the start, 0 for none.
int HexValue(const std::string& digits) {
  int value = 0;
  for (char c : digits) {
    // strchr also finds the terminating zero of its string, so a zero character has to stop the
    // loop before the lookup.
    if (c == '\0') break;
    const char* at = std::strchr("0123456789ABCDEF", std::toupper(static_cast<unsigned char>(c)));
    if (at == nullptr) break;
    // "1F" gives 1, then 1 * 16 + 15 = 31.
    value = value * 16 + static_cast<int>(at - "0123456789ABCDEF");
  }
  return value;
}

// Holds the state of one pass over one text. The result it fills belongs to the caller and must
// outlive it. An error does not end the pass, so the lines after a bad one are still checked.
class Checker {
 public:
  explicit Checker(BasicCheck& result) : r_(result) {}

  void Error(size_t line, const std::string& what) {
    r_.errors.push_back("line " + std::to_string(line + 1) + ": " + what);
  }

  void Run(const std::string& text) {
    const std::vector<std::string> lines =
        EditorLines(text, [this](size_t line, const std::string& what) { Error(line, what); });
    for (size_t i = 0; i < lines.size(); ++i) Statement(i, lines[i]);
    // in_sub_ falls back to false at END SUB, so ended_ is needed to tell a finished SUB from one
    // that never began.
    if (!in_sub_ && !ended_) Error(lines.size(), "no SUB");
    if (in_sub_) Error(lines.size(), "no END SUB");
    if (loop_) Error(lines.size(), "FOR without NEXT");
  }

 private:
  // The FOR loop now open. For sets counter and upper, LoopBody fills the other three, and Next
  // refuses the loop while pair or array is empty. pair and source are kept in capitals, counter
  // and array as written.
  struct Loop {
    std::string counter;
    int upper = -1;
    std::string pair;    // the variable MID$ fills
    std::string source;  // the string it takes the digits from
    std::string array;   // the array the words go to
  };

  void Statement(size_t i, const std::string& line) {
    // Blank lines may follow END SUB, but a comment there counts as text, since this test comes
    // before the one for comments.
    if (ended_ && !line.empty()) return Error(i, "text after END SUB");
    if (line.empty()) return;
    if (line[0] == '\'') return Comment(i, line.substr(1));
    if (!in_sub_) {
      if (!line.starts_with("SUB ")) return Error(i, "a statement outside the SUB: " + line);
      r_.sub_name = line.substr(4);
      if (!ValidName(r_.sub_name)) Error(i, "bad SUB name \"" + r_.sub_name + "\"");
      in_sub_ = true;
      return;
    }
    for (const char* word : {"DATA", "READ", "RESTORE"}) {
      if (line.starts_with(std::string(word) + " ") || line == word) {
        return Error(i, std::string(word) +
                            " inside a SUB: QuickBASIC 4.5 keeps DATA and "
                            "the labels RESTORE names in the module-level code, "
                            "and a READ here moves the program's own");
      }
    }
    if (line.back() == ':' && line.find(' ') == std::string::npos) {
      return Error(i, "a line label inside a SUB");
    }
    if (line == "END SUB") {
      if (loop_) Error(i, "END SUB inside FOR");
      in_sub_ = false;
      ended_ = true;
      return;
    }
    if (line.starts_with("DIM ")) return Dim(i, line.substr(4));
    if (line.starts_with("FOR ")) return For(i, line);
    if (line.starts_with("NEXT ")) return Next(i, line.substr(5));
    // DIM, FOR and NEXT are already dealt with, so a line left over inside a loop must be one of
    // its body lines, and outside a loop a string assignment.
    if (loop_) return LoopBody(i, line);
    return StringAssignment(i, line);
  }

  void Comment(size_t i, const std::string& text) {
    if (text.starts_with("   DIM SHARED ")) {
      const std::string decl = text.substr(14);
      // Name%(0 TO n): the lower bound given, whatever OPTION BASE says.
      const size_t open = decl.find("%(0 TO ");
      if (open == std::string::npos || decl.back() != ')') return Error(i, "bad DIM line");
      int upper = -1;
      // For "Tile%(0 TO 9)" open is 4 and the bound starts 7 characters on; the 8 taken off are
      // those 7 and the closing parenthesis, which leaves "9". Text that does not start with a
      // number leaves upper at -1.
      const std::string bound = decl.substr(open + 7, decl.size() - open - 8);
      std::from_chars(bound.data(), bound.data() + bound.size(), upper);
      const std::string name = decl.substr(0, open);
      if (!ValidName(name)) Error(i, "bad array name \"" + name + "\"");
      r_.dims[name] = upper;
    } else if (text.starts_with("   PUT (x, y), ")) {
      const std::string rest = text.substr(15);
      const size_t comma = rest.find(", PSET");
      if (comma == std::string::npos) return Error(i, "bad PUT line");
      // A name Variable refuses goes in as an empty string.
      r_.put_arrays.push_back(Variable(rest.substr(0, comma), '%'));
    }
  }

  // DIM a$, b%: the SUB's own variables, declared once, before anything else.
  void Dim(size_t i, const std::string& list) {
    // DIM itself is not counted in statements_, so several DIM lines may follow one another at the
    // top.
    if (statements_ > 0) Error(i, "DIM after the first statement");
    for (const std::string& item : Split(list, ", ")) {
      const char suffix = item.empty() ? ' ' : item.back();
      const std::string name = suffix == '$' || suffix == '%' ? Variable(item, suffix) : "";
      if (name.empty()) {
        Error(i, "bad variable \"" + item + "\"");
        continue;
      }
      // The suffix is part of the key: a$ and A$ are a repeat, while a$ and a% are two variables.
      if (!locals_.insert(Upper(name) + suffix).second) Error(i, item + " declared twice");
      if (IsArray(name)) Error(i, item + " is also an array's name");
    }
  }

  bool IsArray(const std::string& name) const {
    // dims keeps names as written, so each key is put in capitals for the comparison instead of
    // being looked up.
    for (const auto& [array, upper] : r_.dims) {
      if (Upper(array) == Upper(name)) return true;
    }
    return false;
  }

  // A variable the SUB uses must be one of its own, as OPTION _EXPLICIT wants.
  bool Declared(size_t i, const std::string& text, char suffix) {
    const std::string name = Variable(text, suffix);
    if (name.empty() || locals_.count(Upper(name) + suffix) == 0) {
      Error(i, "variable " + text + " used but not declared");
      return false;
    }
    return true;
  }

  // X$ = "digits" or X$ = X$ + "digits".
  void StringAssignment(size_t i, const std::string& line) {
    ++statements_;
    const size_t equals = line.find(" = ");
    if (equals == std::string::npos)
      return Error(i, "a statement this checker does not know: " + line);
    const std::string target = line.substr(0, equals);
    std::string value = line.substr(equals + 3);
    if (!Declared(i, target, '$')) return;
    std::string& s = strings_[Upper(target)];
    // With the target repeated in front, spelled as on the left, the literal is added to the
    // digits so far; otherwise the string starts afresh.
    if (value.starts_with(target + " + ")) {
      value = value.substr(target.size() + 3);
    } else {
      s.clear();
    }
    // The next quote after the opening one must be the last character, so the value is exactly one
    // literal.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"' ||
        value.find('"', 1) != value.size() - 1) {
      return Error(i, "bad string literal " + value);
    }
    const std::string digits = value.substr(1, value.size() - 2);
    if (digits.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
      Error(i, "not hexadecimal digits: " + digits);
    }
    s += digits;
  }

  // FOR v% = 0 TO n
  void For(size_t i, const std::string& line) {
    ++statements_;
    if (loop_) return Error(i, "FOR inside FOR");
    const std::vector<std::string> head = Split(line, " ");
    // "FOR i% = 0 TO 9" splits into six words, so a STEP makes too many. The lower bound has to be
    // 0 because Next counts from there.
    if (head.size() != 6 || head[2] != "=" || head[3] != "0" || head[4] != "TO") {
      return Error(i, "bad FOR");
    }
    if (!Declared(i, head[1], '%')) return;
    int upper = -1;
    const auto [end, ec] = std::from_chars(head[5].data(), head[5].data() + head[5].size(), upper);
    // from_chars stops at the first character that is no digit, so its end is tested too: "9x"
    // would otherwise pass as 9.
    if (ec != std::errc() || end != head[5].data() + head[5].size() || upper < 0) {
      return Error(i, "bad upper bound");
    }
    loop_ = Loop{head[1], upper, "", "", ""};
  }

  // P$ = MID$(X$, 4 * v% + 1, 4) and A%(v%) = CVI(CHR$(VAL("&H" + LEFT$(P$, 2))) + ...).
  void LoopBody(size_t i, const std::string& line) {
    ++statements_;
    const std::string& v = loop_->counter;
    const size_t mid = line.find(" = MID$(");
    if (mid != std::string::npos) {
      const std::string pair = line.substr(0, mid);
      const std::string rest = line.substr(mid + 8);
      const size_t comma = rest.find(", ");
      // The whole tail is compared at once, counter included, because Next takes the digits in
      // just these steps. The line is only recorded here; no digit is read before NEXT.
      if (comma == std::string::npos || rest.substr(comma) != ", 4 * " + v + " + 1, 4)") {
        return Error(i, "bad MID$ line");
      }
      if (!Declared(i, pair, '$') || !Declared(i, rest.substr(0, comma), '$')) return;
      loop_->pair = Upper(pair);
      loop_->source = Upper(rest.substr(0, comma));
      return;
    }
    const size_t open = line.find("%(" + v + ") = CVI(");
    if (open == std::string::npos)
      return Error(i, "a statement this checker does not know: " + line);
    const std::string array = line.substr(0, open);
    if (!ValidName(array)) return Error(i, "bad array name " + array);
    if (!IsArray(array)) return Error(i, "array " + array + "% used but not declared");
    std::string pair;
    for (const std::string& text : {line.substr(open + v.size() + 10)}) {
      const std::string left = "CHR$(VAL(\"&H\" + LEFT$(";
      const size_t comma = text.find(", 2)))");
      if (!text.starts_with(left) || comma == std::string::npos) return Error(i, "bad CVI line");
      pair = text.substr(left.size(), comma - left.size());
      // The name cut from the LEFT$ half is put into the expected rest, so the RIGHT$ half must
      // name the same string.
      if (text.substr(comma) != ", 2))) + CHR$(VAL(\"&H\" + RIGHT$(" + pair + ", 2))))") {
        return Error(i, "bad CVI line");
      }
    }
    if (!Declared(i, pair, '$')) return;
    // The loop's pair is empty until a MID$ line is read, so a CVI line that comes first is
    // refused here too.
    if (Upper(pair) != loop_->pair) return Error(i, "CVI takes another string than MID$ fills");
    loop_->array = array;
  }

  // NEXT v%: the loop runs as QBasic runs it.
  void Next(size_t i, const std::string& counter) {
    ++statements_;
    if (!loop_) return Error(i, "NEXT without FOR");
    const Loop loop = *loop_;
    // The loop is closed before it is checked, so an error in it does not also bring "FOR without
    // NEXT" at the end.
    loop_.reset();
    if (counter != loop.counter) return Error(i, "NEXT does not match FOR");
    if (loop.array.empty() || loop.pair.empty()) return Error(i, "a loop that fills no array");
    for (const BasicArray& a : r_.arrays) {
      if (Upper(a.name) == Upper(loop.array)) return Error(i, "array " + a.name + " filled twice");
    }
    const std::string& digits = strings_[loop.source];
    BasicArray array{loop.array, loop.upper, {}};
    for (int v = 0; v <= loop.upper; ++v) {
      // Four digits make a word: v = 2 reads positions 9 to 12.
      const std::string pair = Mid(digits, 4 * v + 1, 4);
      if (pair.size() < 4) return Error(i, "the loop reads past the end of its digits");
      const int low = HexValue(pair.substr(0, 2));
      const int high = HexValue(pair.substr(pair.size() - 2));
      // The first two digits are the low byte: "0010" gives 0 | 16 << 8 = 4096, and "FFFF" becomes
      // -1.
      array.words.push_back(static_cast<int16_t>(static_cast<uint16_t>(low | high << 8)));
    }
    // The loop has read every word in full, so the subtraction cannot go below zero: upper 1 with
    // 12 digits leaves 12 - 8 = 4 unread.
    if (digits.size() != 4 * static_cast<size_t>(loop.upper + 1)) {
      Error(i, std::to_string(digits.size() - 4 * static_cast<size_t>(loop.upper + 1)) +
                   " digits are never read");
    }
    r_.arrays.push_back(array);
  }

  BasicCheck& r_;
  bool in_sub_ = false;
  bool ended_ = false;
  int statements_ = 0;
  std::set<std::string> locals_;                // in capitals, with the suffix
  std::map<std::string, std::string> strings_;  // the values of the string variables
  std::optional<Loop> loop_;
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
  // Too few words for the size they claim give an empty block, not a partly filled one; bytes past
  // the last pixel are left out. The words 16, 1, 0x0201 give width 16 / 8 = 2, height 1 and the
  // pixels 1 and 2.
  if (bytes.size() < 4 + count) return DrawnBlock{};
  block.pixels.assign(bytes.begin() + 4, bytes.begin() + 4 + static_cast<long>(count));
  return block;
}

}  // namespace tesselo::tsl::test
