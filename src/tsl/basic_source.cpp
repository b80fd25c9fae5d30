/*
 * Finds the names and arrays that QBasic source defines by looking at the words of each statement,
 * without parsing expressions. Statements cuts the text into statements of capitalised words with
 * their line numbers, and Reader takes them in source order. Defaults sees each one first, because
 * DEFINT and OPTION BASE change what later declarations mean; Definition then sorts it by its
 * first word and files what it defines in the caller's BasicDefinitions. Simple bounds are brought
 * to one spelling, so that callers can compare them as strings.
 */
#include "tsl/basic_source.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "tsl/bas.h"
#include "tsl/basic_text.h"

namespace tesselo::tsl {
namespace {

struct Statement {
  // Names with their type suffix, whole numbers, and single characters of punctuation, in
  // capitals; a string literal is one word, a double quote.
  std::vector<std::string> words;
  size_t line = 0;
};

// The source's statements, comments and string literals left out.
std::vector<Statement> Statements(std::string_view source) {
  // The list always holds a statement, so words() can use back() untested. The last one may stay
  // empty, which Reader::Read skips.
  std::vector<Statement> statements(1, Statement{{}, 1});
  size_t i = 0;
  size_t line = 1;
  bool line_start = true;
  // Reusing an empty statement must renew its line: CR LF comes here twice, at the CR with the old
  // line number and at the LF with the new one.
  auto end_statement = [&] {
    if (statements.back().words.empty()) {
      statements.back().line = line;
    } else {
      statements.push_back(Statement{{}, line});
    }
  };
  auto words = [&]() -> std::vector<std::string>& { return statements.back().words; };
  while (i < source.size()) {
    const char c = source[i];
    if (c == '\r' || c == '\n') {
      // CR LF counts once, at its LF; a lone CR or LF counts too. LineText has to count the same
      // way, or the text quoted for a declaration would not match its line number.
      if (c == '\n' || i + 1 >= source.size() || source[i + 1] != '\n') ++line;
      ++i;
      end_statement();
      line_start = true;
      continue;
    }
    if (c == '\'') {  // a comment to the line's end
      while (i < source.size() && source[i] != '\n' && source[i] != '\r') ++i;
      continue;
    }
    if (c == '"') {  // a string literal, to its closing quote or the line's end
      ++i;
      while (i < source.size() && source[i] != '"' && source[i] != '\n' && source[i] != '\r') {
        ++i;
      }
      if (i < source.size() && source[i] == '"') ++i;
      words().push_back("\"");
      continue;
    }
    // Digits only: -5 becomes the two words - and 5, and Bounds puts the minus sign back.
    if (std::isdigit(static_cast<unsigned char>(c))) {
      size_t end = i;
      while (end < source.size() && std::isdigit(static_cast<unsigned char>(source[end]))) ++end;
      words().emplace_back(source.substr(i, end - i));
      i = end;
      line_start = false;
      continue;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t end = i;
      while (end < source.size() &&
             (IsAsciiAlnum(source[end]) || source[end] == '.' || source[end] == '_')) {
        ++end;
      }
      if (end < source.size() && std::string_view("%&!#$").find(source[end]) != std::string::npos) {
        ++end;
      }
      std::string word = Upper(source.substr(i, end - i));
      i = end;
      // Tested on the whole word, so a name such as REMARK does not start a comment.
      if (word == "REM") {
        while (i < source.size() && source[i] != '\n' && source[i] != '\r') ++i;
        continue;
      }
      // A line label: a name first on its line, straight followed by a colon.
      if (line_start && words().empty() && i < source.size() && source[i] == ':') {
        words().push_back(word);
        // No word of the source can hold a colon, so Definition can tell this mark from anything
        // the game wrote.
        words().push_back("LABEL:");
        ++i;
        end_statement();
        line_start = false;
        continue;
      }
      words().push_back(word);
      line_start = false;
      continue;
    }
    if (c == ':') {
      end_statement();
      line_start = false;
    } else if (c != ' ' && c != '\t') {
      words().push_back(std::string(1, c));
      line_start = false;
    }
    ++i;
  }
  return statements;
}

bool IsName(const std::string& word) {
  return !word.empty() && (std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_');
}

// A name without its type suffix.
std::string Bare(std::string word) {
  if (!word.empty() && std::string_view("%&!#$").find(word.back()) != std::string::npos) {
    word.pop_back();
  }
  return word;
}

// An empty result means that the suffix does not settle the type.
std::string SuffixType(const std::string& word) {
  switch (word.empty() ? ' ' : word.back()) {
    case '%':
      return "INTEGER";
    case '&':
      return "LONG";
    case '!':
      return "SINGLE";
    case '#':
      return "DOUBLE";
    case '$':
      return "STRING";
    default:
      return "";
  }
}

// The source line `number` (from 1), blanks at its ends left out.
std::string LineText(std::string_view source, size_t number) {
  size_t start = 0;
  for (size_t n = 1; n < number && start < source.size(); ++n) {
    const size_t end = source.find_first_of("\r\n", start);
    if (end == std::string_view::npos) return "";
    start = end + (source.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  // On the last line the search gives npos; the length is then larger than what is left, and
  // substr cuts it at the end of the source.
  std::string_view line = source.substr(start, source.find_first_of("\r\n", start) - start);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return std::string(line);
}

// The type after AS at words[k]: INTEGER, QB64's _UNSIGNED LONG, STRING * 10 or a TYPE's name.
std::string ReadType(const std::vector<std::string>& s, size_t& k) {
  // k comes in at the word after AS and is left past the type, so the caller reads on from there:
  // STRING * 10 moves it by three.
  if (k >= s.size()) return "";
  std::string type = s[k++];
  if (type == "_UNSIGNED" && k < s.size()) type += " " + s[k++];
  if (k + 1 < s.size() && s[k] == "*") {
    type += " * " + s[k + 1];
    k += 2;
  }
  return type;
}

// What the statements so far make of a name without suffix or AS: DEFINT A-Z and its kind.
class Defaults {
 public:
  Defaults() { types_.fill("SINGLE"); }

  // Needs at least one word in s. The settings hold for the statements that follow, so the calls
  // must come in source order.
  void Read(const std::vector<std::string>& s) {
    static const std::array<std::pair<std::string_view, std::string_view>, 5> kDefs = {
        {{"DEFINT", "INTEGER"},
         {"DEFLNG", "LONG"},
         {"DEFSNG", "SINGLE"},
         {"DEFDBL", "DOUBLE"},
         {"DEFSTR", "STRING"}}};
    if (s.size() >= 3 && s[0] == "OPTION" && s[1] == "BASE") base_ = s[2];
    std::string type;
    size_t letters_end = s.size();
    for (const auto& [statement, statement_type] : kDefs) {
      if (s[0] == statement) type = statement_type;
    }
    if (s[0] == "_DEFINE") {  // QB64: _DEFINE A-Z AS INTEGER
      // _DEFINE A-Z AS INTEGER has AS at index 4, so the letters are read from 1 to 3 and the type
      // from 5. Without AS the type stays empty and nothing changes.
      letters_end = static_cast<size_t>(std::find(s.begin(), s.end(), "AS") - s.begin());
      size_t k = letters_end + 1;
      type = ReadType(s, k);
    }
    if (type.empty()) return;
    // DEFINT A-C, X: A finds the range up to C and sets three entries, the hyphen and comma are
    // skipped, C sets its own entry once more, and X sets one.
    for (size_t k = 1; k < letters_end; ++k) {
      if (s[k].size() != 1 || !std::isalpha(static_cast<unsigned char>(s[k][0]))) continue;
      char last = s[k][0];
      if (k + 2 < letters_end && s[k + 1] == "-" && s[k + 2].size() == 1) last = s[k + 2][0];
      for (char c = s[k][0]; c >= 'A' && c <= last && c <= 'Z'; ++c) {
        types_[static_cast<size_t>(c - 'A')] = type;
      }
    }
  }
  std::string TypeOf(const std::string& name) const {
    const char first = name.empty() ? 'A' : name[0];
    return first >= 'A' && first <= 'Z' ? std::string(types_[static_cast<size_t>(first - 'A')])
                                        : "SINGLE";
  }
  const std::string& base() const { return base_; }

 private:
  std::array<std::string, 26> types_{};
  std::string base_ = "0";
};

// "L TO U" of one dimension of whole numbers, "" for none, else the words as written.
std::string Bounds(const std::vector<std::string>& words, const std::string& base) {
  if (words.empty()) return "";
  std::string written;
  for (const std::string& w : words) written += (written.empty() ? "" : " ") + w;
  auto number = [](const std::vector<std::string>& part, std::string& out) {
    const bool negative = part.size() == 2 && part[0] == "-";
    const std::string& digits = part.empty() ? "" : part.back();
    if (part.size() != (negative ? 2u : 1u) || digits.empty() ||
        !std::all_of(digits.begin(), digits.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
      return false;
    }
    // Nine digits fit a long of 32 bits, so stol cannot overflow; a longer number is reported as
    // no number. Leading zeros go, so 007 and 7 compare equal.
    out = (negative ? "-" : "") + std::to_string(std::stol(digits.substr(0, 9)));
    return digits.size() <= 9;
  };
  std::vector<std::string> lower = {base}, upper = words;
  // Splits at the first TO only. A second dimension stays in the upper part, which then is no
  // plain number.
  for (size_t k = 0; k < words.size(); ++k) {
    if (words[k] != "TO") continue;
    lower.assign(words.begin(), words.begin() + static_cast<long>(k));
    upper.assign(words.begin() + static_cast<long>(k) + 1, words.end());
    break;
  }
  std::string low, high;
  if (!number(lower, low) || !number(upper, high)) return written;
  return low + " TO " + high;
}

// Serves one pass over one source: it keeps a view of the text and a reference to the result, and
// both must outlive it.
class Reader {
 public:
  Reader(std::string_view source, BasicDefinitions& out) : source_(source), out_(out) {}

  void Read() {
    for (const Statement& statement : Statements(source_)) {
      const std::vector<std::string>& s = statement.words;
      if (s.empty()) continue;
      defaults_.Read(s);
      Definition(s, statement.line);
    }
  }

 private:
  // For whatever is not an array declaration. Declarations puts arrays into names alone, and that
  // difference makes not_only_arrays useful to callers.
  void Name(const std::string& word) {
    out_.names.insert(Bare(word));
    out_.not_only_arrays.insert(Bare(word));
  }

  void Definition(const std::vector<std::string>& s, size_t line) {
    const std::string& first = s[0];
    if (s.size() == 2 && s[1] == "LABEL:") {
      Name(first);
    } else if ((first == "SUB" || first == "FUNCTION" || first == "TYPE") && s.size() > 1 &&
               IsName(s[1])) {
      Name(s[1]);
    } else if (first == "DECLARE" && s.size() > 2 && IsName(s[2])) {
      Name(s[2]);
    } else if (first == "DEF" && s.size() > 1 && IsName(s[1]) && s[1].rfind("SEG", 0) != 0) {
      // DEF FNname defines a function, while DEF SEG only sets a segment and is left out.
      Name(s[1]);
    } else if (first == "DIM" || first == "REDIM" || first == "COMMON" || first == "STATIC" ||
               first == "SHARED") {
      Declarations(s, line);
    } else if (first == "CONST") {
      ConstNames(s);
    } else if (IsName(first) && !IsBasicKeyword(Bare(first)) && s.size() > 1 &&
               (s[1] == "=" || s[1] == "(")) {
      // A variable or array given a value without DIM: QBasic makes it there and then.
      size_t k = 1;
      // Steps over a subscript to the word after it: in A(I) = 5 it stops at the equals sign, and
      // A is defined. A call such as DrawIt (3) runs to the end of the statement and defines
      // nothing.
      for (int depth = 0; k < s.size(); ++k) {
        if (s[k] == "(") ++depth;
        if (s[k] == ")") --depth;
        if (depth == 0 && s[k] != ")") break;
      }
      if (k < s.size() && s[k] == "=") Name(first);
    }
  }

  // CONST a = 1, b = 2: each item's first name.
  void ConstNames(const std::vector<std::string>& s) {
    // Only the first name after CONST or after a comma outside parentheses counts, so CONST A = B
    // + 1 defines A and not B.
    bool item_start = true;
    int depth = 0;
    for (size_t k = 1; k < s.size(); ++k) {
      if (s[k] == "(") ++depth;
      if (s[k] == ")") --depth;
      if (depth == 0 && s[k] == ",") item_start = true;
      if (item_start && IsName(s[k])) {
        Name(s[k]);
        item_start = false;
      }
    }
  }

  // DIM [SHARED] [AS type] item, item...; REDIM [PRESERVE]; COMMON [SHARED] [/block/]; STATIC
  // and SHARED lists in a procedure. An item: a name, its bounds in parentheses, AS and a type.
  void Declarations(const std::vector<std::string>& s, size_t line) {
    const std::string& statement = s[0];
    size_t k = 1;
    bool shared = false;
    // In a procedure's SHARED list the word is the statement itself, so its arrays are not marked
    // as shared.
    if (k < s.size() && s[k] == "SHARED" && statement != "SHARED") {
      shared = true;
      ++k;
    }
    if (k < s.size() && (s[k] == "PRESERVE" || s[k] == "_PRESERVE")) ++k;
    if (k < s.size() && s[k] == "/") {  // COMMON /block/
      for (++k; k < s.size() && s[k] != "/"; ++k) {
      }
      ++k;
    }
    std::string list_type;
    // The type in front of the list, as in DIM AS INTEGER a, b, holds for each item without a type
    // of its own.
    if (k < s.size() && s[k] == "AS") list_type = ReadType(s, ++k);
    while (k < s.size()) {
      if (!IsName(s[k])) {
        ++k;
        continue;
      }
      const std::string word = s[k++];
      bool array = false;
      std::vector<std::string> bounds;
      if (k < s.size() && s[k] == "(") {
        array = true;
        // Collects the words up to the matching parenthesis; inner pairs stay in the bounds.
        for (int depth = 1; ++k < s.size();) {
          if (s[k] == "(") ++depth;
          if (s[k] == ")" && --depth == 0) break;
          bounds.push_back(s[k]);
        }
        ++k;
      }
      // Later lines win: the list's type, then the item's own AS, then its suffix. The letter's
      // default serves only when all three are missing.
      std::string type = list_type;
      if (k < s.size() && s[k] == "AS") type = ReadType(s, ++k);
      if (!SuffixType(word).empty()) type = SuffixType(word);
      if (type.empty()) type = defaults_.TypeOf(word);
      if (array) {
        // Not through Name, so that a game may declare a tile's array itself without the name
        // counting as taken.
        out_.names.insert(Bare(word));
        const bool bounds_elsewhere =
            statement == "COMMON" || statement == "STATIC" || statement == "SHARED";
        out_.arrays.push_back(ArrayDeclaration{Bare(word), line, LineText(source_, line), shared,
                                               bounds_elsewhere, type,
                                               Bounds(bounds, defaults_.base())});
      } else {
        Name(word);
      }
      for (int depth = 0; k < s.size(); ++k) {  // on to the next item
        if (s[k] == "(") ++depth;
        if (s[k] == ")") --depth;
        if (depth == 0 && s[k] == ",") break;
      }
    }
  }

  std::string_view source_;
  BasicDefinitions& out_;
  Defaults defaults_;
};

}  // namespace

BasicDefinitions ReadBasicDefinitions(std::string_view source) {
  BasicDefinitions definitions;
  Reader(source, definitions).Read();
  return definitions;
}

}  // namespace tesselo::tsl
