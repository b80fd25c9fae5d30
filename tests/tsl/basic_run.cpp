/*
 * Interprets a small part of QBasic, so that a test can call SUBs and look at the screen and
 * arrays they leave. The constructor has State::Read store the arrays named in comment lines and
 * turn each SUB into a tree of Nodes; Call then binds arguments and locals and walks the tree with
 * Run and Step. A statement's text is cut into tokens and evaluated by a Parser again whenever it
 * runs. Faults in a running SUB travel as BasicError to Call, and messages gather in
 * State::errors. Arrays, screen and recorded PUTs carry over from one Call to the next.
 */
#include "basic_run.h"

#include <cctype>
#include <optional>
#include <set>
#include <stdexcept>

#include "basic_lines.h"
#include "basic_words.h"
#include "tsl/basic_text.h"

namespace tesselo::tsl::test {
namespace {

// A run-time error of the program, or a statement the runner does not take.
struct BasicError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// is_string says which of the other two members counts. number is a long, so a result can go
// beyond INTEGER before Integer tests it.
struct Value {
  bool is_string = false;
  long number = 0;
  std::string text;
};

// Keywords and variables are both kName; the parser tells them apart. A kString holds the text
// between its quotes.
struct Token {
  enum Kind { kNumber, kString, kName, kSymbol, kEnd } kind = kEnd;
  std::string text;  // names in capitals with their suffix; symbols as written
  long number = 0;
};

// Spaces are dropped, and a closing kEnd lets the parser look at the current token without testing
// for the end of the list. A name takes its % or $ with it.
std::vector<Token> Tokens(const std::string& line) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ') {
      ++i;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      long n = 0;
      while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) {
        n = n * 10 + (line[i++] - '0');
        // Stops a long run of digits before n can overflow. The INTEGER limit is tested later, in
        // Atom, so 40000 passes here and fails there.
        if (n > 1000000) throw BasicError("a number too long");
      }
      tokens.push_back({Token::kNumber, "", n});
    } else if (c == '"') {
      const size_t end = line.find('"', i + 1);
      if (end == std::string::npos) throw BasicError("a string without its closing quote");
      tokens.push_back({Token::kString, line.substr(i + 1, end - i - 1), 0});
      i = end + 1;
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      size_t end = i;
      while (end < line.size() && std::isalnum(static_cast<unsigned char>(line[end]))) ++end;
      if (end < line.size() && (line[end] == '%' || line[end] == '$')) ++end;
      tokens.push_back({Token::kName, Upper(line.substr(i, end - i)), 0});
      i = end;
    } else {
      std::string symbol(1, c);
      // <=, >= and <> become one token each, so Relation does not take the < of <= for a
      // less-than.
      if (i + 1 < line.size() && (c == '<' || c == '>') &&
          (line[i + 1] == '=' || (c == '<' && line[i + 1] == '>'))) {
        symbol += line[i + 1];
      }
      if (std::string("+-*\\(),=<>&").find(c) == std::string::npos) {
        throw BasicError(std::string("a character the runner does not take: ") + c);
      }
      tokens.push_back({Token::kSymbol, symbol, 0});
      i += symbol.size();
    }
  }
  tokens.push_back({Token::kEnd, "", 0});
  return tokens;
}

// One statement with those nested in it. An IF keeps its conditions and bodies in branches, in the
// order written, and body stays empty when it has no ELSE. For an IF, text holds the head line,
// which messages quote.
struct Node {
  enum Kind { kSimple, kFor, kIf } kind = kSimple;
  size_t line = 0;
  std::string text;  // kSimple: the statement; kFor: the head
  std::vector<std::pair<std::string, std::vector<Node>>> branches;  // kIf: condition, body
  std::vector<Node> body;                                           // kFor; kIf: ELSE
  std::string counter;                                              // kFor: NEXT's variable
};

// One SUB as read, unchanged by calls: the values of its params and locals live in State::vars
// while it runs.
struct Sub {
  std::vector<std::string> params;  // in capitals, with suffix
  std::vector<std::string> locals;
  std::vector<Node> body;
};

}  // namespace

// Read fills subs and declares the arrays; running statements change the arrays' words, screen,
// puts and segment. Array keys have no % suffix, variable keys keep theirs.
struct BasicRunner::State {
  std::vector<std::string> errors;
  std::function<std::vector<uint8_t>(const std::string&)> files;
  std::map<std::string, BasicArrayValue> arrays;  // by name in capitals
  std::map<std::string, Sub> subs;
  std::array<uint8_t, kScreen13Width * kScreen13Height> screen{};
  std::vector<PutCall> puts;
  // While a SUB runs:
  std::map<std::string, Value> vars;
  std::optional<std::string> segment;  // the array DEF SEG = VARSEG selected
  int segment_element = 0;
  std::set<std::string> used;  // locals read or written, for the unused check

  void Error(size_t line, const std::string& what) {
    errors.push_back("line " + std::to_string(line + 1) + ": " + what);
  }

  // --- reading the text ---------------------------------------------------------------------

  bool GoodName(const std::string& name) {
    // The name may come with or without its suffix, which does not count toward the 40 characters.
    std::string bare = name;
    if (!bare.empty() && (bare.back() == '%' || bare.back() == '$')) bare.pop_back();
    return !bare.empty() && bare.size() <= 40 &&
           std::isalpha(static_cast<unsigned char>(bare[0])) && !IsQuickBasicReservedWord(bare) &&
           !Upper(bare).starts_with("FN");
  }

  void SharedLine(size_t i, const std::string& decl) {
    const size_t open = decl.find("%(");
    if (open == std::string::npos || decl.back() != ')') return Error(i, "bad DIM SHARED line");
    BasicArrayValue a;
    a.name = decl.substr(0, open);
    if (!GoodName(a.name)) Error(i, "bad array name " + a.name);
    size_t count = 1;
    // "Map%(0 TO 3, 0 TO 9)" leaves "0 TO 3, 0 TO 9" here: two ranges, so 4 * 10 = 40 words, all
    // zero at first.
    std::string inside = decl.substr(open + 2, decl.size() - open - 3);
    size_t at = 0;
    while (at <= inside.size()) {
      size_t comma = inside.find(", ", at);
      // The last range ends with the text; at then lands two past it and the loop stops. An empty
      // list still makes one pass and is reported as a missing bound.
      if (comma == std::string::npos) comma = inside.size();
      const std::string range = inside.substr(at, comma - at);
      const size_t to = range.find(" TO ");
      if (to == std::string::npos) return Error(i, "a bound without its lower bound: " + range);
      const int low = std::stoi(range.substr(0, to));
      const int high = std::stoi(range.substr(to + 4));
      if (high < low || high > 32767) return Error(i, "bad bounds " + range);
      a.bounds.emplace_back(low, high);
      count *= static_cast<size_t>(high - low + 1);
      at = comma + 2;
    }
    // A word is two bytes, so 32767 words, 65534 bytes, are the most accepted.
    if (count * 2 > 65534) Error(i, a.name + "% is larger than 64 KB");
    a.words.assign(count, 0);
    if (!arrays.emplace(Upper(a.name), a).second) Error(i, a.name + "% declared twice");
  }

  // Builds the statements from `at` up to a line that ends the block (NEXT, ELSEIF, ELSE,
  // END IF, END SUB), which is left at `at`.
  std::vector<Node> Block(const std::vector<std::string>& lines, size_t& at, size_t first) {
    // Calls itself for each nested body. The inner call stops at a closing line without taking it,
    // and the caller tests whether it is the one it needs: NEXT for a FOR; ELSEIF, ELSE or END IF
    // for an IF. first is the number of lines[0] and serves the messages only.
    std::vector<Node> nodes;
    while (at < lines.size()) {
      const std::string& line = lines[at];
      if (line.starts_with("NEXT ") || line.starts_with("ELSEIF ") || line == "ELSE" ||
          line == "END IF" || line == "END SUB") {
        return nodes;
      }
      Node node;
      node.line = first + at;
      node.text = line;
      ++at;
      if (line.starts_with("FOR ")) {
        node.kind = Node::kFor;
        node.body = Block(lines, at, first);
        if (at >= lines.size() || !lines[at].starts_with("NEXT ")) {
          Error(node.line, "FOR without NEXT");
          return nodes;
        }
        node.counter = Upper(lines[at].substr(5));
        ++at;
      } else if (line.starts_with("IF ")) {
        node.kind = Node::kIf;
        if (line.size() < 8 || line.substr(line.size() - 5) != " THEN") {
          Error(node.line, "a one-line IF");
          continue;
        }
        // 8 is the length of "IF " and " THEN" together: "IF a% = 1 THEN" has 14 characters and
        // leaves the 6 of "a% = 1".
        std::string condition = line.substr(3, line.size() - 8);
        // Each pass reads one body and files it under the condition before it; an ELSEIF supplies
        // the condition for the next pass.
        for (;;) {
          std::vector<Node> body = Block(lines, at, first);
          node.branches.emplace_back(condition, std::move(body));
          if (at < lines.size() && lines[at].starts_with("ELSEIF ")) {
            const std::string& e = lines[at];
            if (e.substr(e.size() - 5) != " THEN") Error(first + at, "ELSEIF without THEN");
            condition = e.substr(7, e.size() - 12);
            ++at;
            continue;
          }
          break;
        }
        if (at < lines.size() && lines[at] == "ELSE") {
          ++at;
          node.body = Block(lines, at, first);
        }
        if (at >= lines.size() || lines[at] != "END IF") {
          Error(node.line, "IF without END IF");
          return nodes;
        }
        ++at;
      }
      nodes.push_back(std::move(node));
    }
    return nodes;
  }

  // Lines are taken from the top, so an array must be declared above a SUB for ReadSub to see a
  // clash with its locals. ReadSub moves i past END SUB itself.
  void Read(const std::string& text) {
    const std::vector<std::string> lines =
        EditorLines(text, [this](size_t line, const std::string& what) { Error(line, what); });
    size_t i = 0;
    while (i < lines.size()) {
      const std::string& line = lines[i];
      if (line.empty()) {
        ++i;
      } else if (line[0] == '\'') {
        if (line.starts_with("'   DIM SHARED ")) SharedLine(i, line.substr(15));
        if (line.starts_with("'   REDIM SHARED ")) SharedLine(i, line.substr(17));
        ++i;
      } else if (line.starts_with("SUB ")) {
        ReadSub(lines, i);
      } else {
        Error(i, "a statement outside a SUB: " + line);
        ++i;
      }
    }
  }

  // Checks the head, gathers the lines up to END SUB and stores their tree under the SUB's name in
  // capitals. An error is recorded and reading goes on, so one pass can show several.
  void ReadSub(const std::vector<std::string>& lines, size_t& i) {
    const size_t head = i;
    std::string rest = lines[i].substr(4);
    Sub sub;
    const size_t paren = rest.find(" (");
    // Without parentheses paren is npos, and substr takes the whole rest as the name.
    const std::string name = Upper(rest.substr(0, paren));
    if (!GoodName(name)) Error(i, "bad SUB name " + name);
    if (paren != std::string::npos) {
      const std::string list = rest.substr(paren + 2, rest.size() - paren - 3);
      size_t at = 0;
      while (at <= list.size()) {
        size_t comma = list.find(", ", at);
        if (comma == std::string::npos) comma = list.size();
        const std::string p = Upper(list.substr(at, comma - at));
        // GoodName refuses an empty name first, so back() has a character to look at.
        if (!GoodName(p) || p.back() != '%') Error(i, "bad parameter " + p);
        sub.params.push_back(p);
        at = comma + 2;
      }
    }
    // The SUB's lines, to END SUB.
    size_t end = i + 1;
    while (end < lines.size() && lines[end] != "END SUB") ++end;
    if (end == lines.size()) Error(i, "SUB without END SUB");
    std::vector<std::string> body;
    for (size_t k = i + 1; k < end; ++k) {
      const std::string& line = lines[k];
      for (const char* word : {"DATA", "READ", "RESTORE"}) {
        if (line.starts_with(std::string(word) + " ") || line == word) {
          Error(k, std::string(word) + " inside a SUB");
        }
      }
      if (!line.empty() && line.back() == ':' && line.find(' ') == std::string::npos) {
        Error(k, "a line label inside a SUB");
      }
      // Blank and comment lines are left out, so the tree holds statements alone, and the line
      // numbers Block works out count the lines kept.
      if (line.empty() || line[0] == '\'') continue;
      body.push_back(line);
    }
    // DIM first, then the statements.
    size_t at = 0;
    if (!body.empty() && body[0].starts_with("DIM ")) {
      std::string list = body[0].substr(4);
      size_t from = 0;
      while (from <= list.size()) {
        size_t comma = list.find(", ", from);
        if (comma == std::string::npos) comma = list.size();
        const std::string v = Upper(list.substr(from, comma - from));
        if (!GoodName(v) || (v.back() != '%' && v.back() != '$')) Error(head, "bad local " + v);
        // Array keys have no suffix, so a local of either type clashes with an array of the same
        // name.
        if (arrays.count(v.substr(0, v.size() - 1)) != 0) Error(head, v + " is also an array");
        sub.locals.push_back(v);
        from = comma + 2;
      }
      at = 1;
    }
    std::vector<std::string> statements(body.begin() + static_cast<long>(at), body.end());
    size_t pos = 0;
    // Line numbers in messages are the SUB's own lines from its head.
    sub.body = Block(statements, pos, head + 1 + at);
    // Lines are left over when Block meets a closing line that belongs to no open block, such as a
    // NEXT without its FOR.
    if (pos < statements.size()) Error(head + 1 + at + pos, "stray " + statements[pos]);
    for (const std::string& s : statements) {
      if (s.starts_with("DIM ")) Error(head, "DIM after the first statement");
    }
    if (!subs.emplace(name, std::move(sub)).second) Error(head, "SUB " + name + " twice");
    i = end + 1;
  }

  // --- running ------------------------------------------------------------------------------

  Value& Var(const std::string& name) {
    // find does not create a missing entry as operator[] would, so an undeclared name is caught.
    // Reads and writes both come through here, which is how used learns of them.
    const auto found = vars.find(name);
    if (found == vars.end()) throw BasicError("variable " + name + " used but not declared");
    used.insert(name);
    return found->second;
  }

  BasicArrayValue& ArrayOf(const std::string& name) {
    if (name.empty() || name.back() != '%') throw BasicError("not an integer array: " + name);
    const auto found = arrays.find(name.substr(0, name.size() - 1));
    if (found == arrays.end()) throw BasicError("array " + name + " used but not declared");
    return found->second;
  }

  // Turns indices into a position in words, the first index running fastest, as in QuickBASIC's
  // default layout. With bounds 0 TO 3 and 0 TO 9, (2, 1) gives 2 * 1 + 1 * 4 = 6. PUT and BLOAD
  // treat words as plain memory, so this order decides which bytes they reach.
  static size_t Element(const BasicArrayValue& a, const std::vector<long>& index) {
    if (index.size() != a.bounds.size()) throw BasicError("wrong number of dimensions");
    size_t at = 0, stride = 1;
    for (size_t k = 0; k < index.size(); ++k) {
      const auto [low, high] = a.bounds[k];
      if (index[k] < low || index[k] > high) throw BasicError("Subscript out of range");
      at += static_cast<size_t>(index[k] - low) * stride;
      stride *= static_cast<size_t>(high - low + 1);
    }
    return at;
  }

  // Holds a result to the range of a BASIC INTEGER. The sum or product is made in a long first, so
  // 200 * 200 arrives as 40000 and is an Overflow instead of wrapping round.
  static long Integer(long n) {
    if (n < -32768 || n > 32767) throw BasicError("Overflow");
    return n;
  }

  // Evaluates while it parses, with one method for each level of binding from Or, the loosest,
  // down to Atom. Parsing stops at the first token that cannot continue the expression, so the
  // statements test AtEnd to refuse trailing text. It works on the State's own variables and
  // arrays, so the State must outlive it.
  class Parser {
   public:
    Parser(State& s, std::vector<Token> tokens) : s_(s), t_(std::move(tokens)) {}

    const Token& Peek() const { return t_[at_]; }
    // A string literal does not match, so "OR" in quotes is not taken for the operator.
    bool Is(const std::string& symbol) const {
      return (Peek().kind == Token::kSymbol || Peek().kind == Token::kName) &&
             Peek().text == symbol;
    }
    void Expect(const std::string& symbol) {
      if (!Is(symbol)) throw BasicError("expected " + symbol);
      ++at_;
    }
    Token Next() { return t_[at_++]; }
    bool AtEnd() const { return Peek().kind == Token::kEnd; }

    Value Expression() { return Or(); }
    long Number() {
      const Value v = Expression();
      if (v.is_string) throw BasicError("Type mismatch");
      return v.number;
    }
    // Takes one number or more in parentheses; how many there should be, and their ranges, is left
    // to Element.
    std::vector<long> Indices() {
      std::vector<long> index;
      Expect("(");
      for (;;) {
        index.push_back(Number());
        if (Is(")")) break;
        Expect(",");
      }
      Expect(")");
      return index;
    }

   private:
    Value Or() {
      Value v = And();
      while (Is("OR")) {
        ++at_;
        v.number = Integer(v.number | And().number);
      }
      return v;
    }
    Value And() {
      Value v = Relation();
      // Both sides are evaluated, as in BASIC: an index out of range on the right is an error even
      // when the left side is 0. OR does the same.
      while (Is("AND")) {
        ++at_;
        v.number = Integer(v.number & Relation().number);
      }
      return v;
    }
    Value Relation() {
      Value v = Sum();
      for (const char* op : {"=", "<>", "<", ">", "<=", ">="}) {
        if (!Is(op)) continue;
        ++at_;
        const Value w = Sum();
        if (v.is_string != w.is_string) throw BasicError("Type mismatch");
        const int c = v.is_string ? v.text.compare(w.text)
                                  : (v.number < w.number   ? -1
                                     : v.number > w.number ? 1
                                                           : 0);
        const std::string o = op;
        const bool r = o == "="    ? c == 0
                       : o == "<>" ? c != 0
                       : o == "<"  ? c < 0
                       : o == ">"  ? c > 0
                       : o == "<=" ? c <= 0
                                   : c >= 0;
        // True is -1, with all bits set, so the bitwise AND, OR and NOT also serve as logic: NOT
        // -1 is 0.
        return Value{false, r ? -1 : 0, ""};
      }
      return v;
    }
    Value Sum() {
      Value v = Product();
      while (Is("+") || Is("-")) {
        const bool plus = Next().text == "+";
        const Value w = Product();
        if (v.is_string || w.is_string) {
          // Only + takes strings, and both sides must be strings; a number is not converted.
          if (!plus || !v.is_string || !w.is_string) throw BasicError("Type mismatch");
          v.text += w.text;
          if (v.text.size() > 32767) throw BasicError("String too long");
        } else {
          v.number = Integer(plus ? v.number + w.number : v.number - w.number);
        }
      }
      return v;
    }
    Value Product() {
      Value v = Unary();
      while (Is("*") || Is("\\")) {
        const bool times = Next().text == "*";
        const Value w = Unary();
        if (v.is_string || w.is_string) throw BasicError("Type mismatch");
        if (!times && w.number == 0) throw BasicError("Division by zero");
        v.number = Integer(times ? v.number * w.number : v.number / w.number);
      }
      return v;
    }
    Value Unary() {
      if (Is("-")) {
        ++at_;
        Value v = Unary();
        v.number = Integer(-v.number);
        return v;
      }
      if (Is("NOT")) {
        ++at_;
        Value v = Unary();
        v.number = ~v.number;
        return v;
      }
      return Atom();
    }
    std::vector<Value> Arguments() {
      std::vector<Value> args;
      Expect("(");
      for (;;) {
        args.push_back(Expression());
        if (Is(")")) break;
        Expect(",");
      }
      Expect(")");
      return args;
    }
    static const std::string& Text(const Value& v) {
      if (!v.is_string) throw BasicError("Type mismatch");
      return v.text;
    }
    static long Num(const Value& v) {
      if (v.is_string) throw BasicError("Type mismatch");
      return v.number;
    }
    Value Atom() {
      const Token t = Next();
      if (t.kind == Token::kNumber) return Value{false, Integer(t.number), ""};
      if (t.kind == Token::kString) return Value{true, 0, t.text};
      if (t.kind == Token::kSymbol && t.text == "(") {
        Value v = Expression();
        Expect(")");
        return v;
      }
      if (t.kind != Token::kName) throw BasicError("an expression the runner does not take");
      const std::string& n = t.text;
      if (n == "CVI") {
        const std::string s = Text(Arguments().at(0));
        if (s.size() < 2) throw BasicError("Illegal function call");
        // The low byte comes first: characters 52 and 18 give 52 | 18 << 8 = 4660. The casts to
        // uint8_t keep a char above 127 from spreading its sign into the high byte.
        return Value{false,
                     static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint8_t>(s[0]) |
                                                                static_cast<uint8_t>(s[1]) << 8)),
                     ""};
      }
      if (n == "CHR$") {
        const long c = Num(Arguments().at(0));
        if (c < 0 || c > 255) throw BasicError("Illegal function call");
        return Value{true, 0, std::string(1, static_cast<char>(c))};
      }
      if (n == "VAL") {
        const std::string s = Upper(Text(Arguments().at(0)));
        long value = 0;
        if (s.starts_with("&H")) {
          // Stops at the first character that is no hexadecimal digit: "&H1F" gives 31, and "&H"
          // alone gives 0.
          for (size_t k = 2; k < s.size() && std::isxdigit(static_cast<unsigned char>(s[k])); ++k)
            value = value * 16 + std::stol(std::string(1, s[k]), nullptr, 16);
        } else {
          for (size_t k = 0; k < s.size() && std::isdigit(static_cast<unsigned char>(s[k])); ++k)
            value = value * 10 + (s[k] - '0');
        }
        return Value{false, value, ""};  // VAL gives a real: no INTEGER overflow here
      }
      if (n == "MID$" || n == "LEFT$" || n == "RIGHT$") {
        const std::vector<Value> a = Arguments();
        const std::string& s = Text(a.at(0));
        if (n == "MID$") {
          const long from = Num(a.at(1)), length = Num(a.at(2));
          if (from < 1 || length < 0) throw BasicError("Illegal function call");
          if (static_cast<size_t>(from) > s.size()) return Value{true, 0, ""};
          return Value{true, 0,
                       s.substr(static_cast<size_t>(from - 1), static_cast<size_t>(length))};
        }
        const long count = Num(a.at(1));
        if (count < 0) throw BasicError("Illegal function call");
        // A count beyond the length takes the whole string, and the subtraction for RIGHT$ cannot
        // go below zero.
        const size_t k = std::min(s.size(), static_cast<size_t>(count));
        return Value{true, 0, n == "LEFT$" ? s.substr(0, k) : s.substr(s.size() - k)};
      }
      // Tested before the lookups, so a function the runner lacks is reported as such and not as
      // an undeclared variable.
      if (IsQuickBasicReservedWord(n.back() == '$' ? n.substr(0, n.size() - 1) : n)) {
        throw BasicError("a function the runner does not take: " + n);
      }
      if (Is("(")) {
        BasicArrayValue& a = s_.ArrayOf(n);
        return Value{false, a.words[Element(a, Indices())], ""};
      }
      return s_.Var(n);
    }

    State& s_;
    std::vector<Token> t_;
    size_t at_ = 0;
  };

  // The target's suffix sets the type. The range is tested here as well, since VAL can bring a
  // number too large for an INTEGER.
  void Assign(const std::string& target, const Value& v) {
    Value& var = Var(target);
    if (target.back() == '$') {
      if (!v.is_string) throw BasicError("Type mismatch");
      var.text = v.text;
    } else {
      if (v.is_string) throw BasicError("Type mismatch");
      var.number = Integer(v.number);
    }
  }

  // Runs PUT (x, y), Name%(i), action. The block at element i is two words, the width in bits and
  // the height, then one byte for each pixel, row by row. Size and place are tested before a pixel
  // is drawn, and a block that sticks out of the screen is an error, not clipped.
  void Put(Parser& p) {
    p.Expect("(");
    const long x = p.Number();
    p.Expect(",");
    const long y = p.Number();
    p.Expect(")");
    p.Expect(",");
    const std::string name = p.Next().text;
    BasicArrayValue& a = ArrayOf(name);
    // Without an index the block starts at the array's first word.
    const size_t first = Is(p, "(") ? Element(a, p.Indices()) : 0;
    p.Expect(",");
    const std::string action = p.Next().text;
    if (!p.AtEnd()) throw BasicError("more after PUT's action");
    if (first + 2 > a.words.size()) throw BasicError("Illegal function call");
    // At one byte a pixel, a width word of 128 bits means 16 pixels. The cast reads a word above
    // 32767 as positive.
    const int w = static_cast<uint16_t>(a.words[first]) / 8;
    const int h = static_cast<uint16_t>(a.words[first + 1]);
    // The last column and row covered must still lie on the screen: a block 16 wide fits up to x =
    // kScreen13Width - 16.
    if (h == 0 || x < 0 || y < 0 || x + w - 1 >= kScreen13Width || y + h - 1 >= kScreen13Height) {
      throw BasicError("Illegal function call: PUT of " + std::to_string(w) + " x " +
                       std::to_string(h) + " at (" + std::to_string(x) + ", " + std::to_string(y) +
                       ") off the screen");
    }
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h);
    // Counted in bytes, two for each word before first and 4 for the size words. A 3 x 3 block
    // takes 4 + 9 = 13 bytes, so 7 words.
    if (2 * first + 4 + bytes > 2 * a.words.size()) throw BasicError("a block past its array");
    PutCall call{static_cast<int>(x), static_cast<int>(y), {}, action};
    // The record gets its own copy of the size words and pixels, so a later change to the array
    // does not alter it.
    for (size_t b = 2 * first; b < 2 * first + 4 + bytes; ++b) {
      const auto u = static_cast<uint16_t>(a.words[b / 2]);
      call.block.push_back(static_cast<uint8_t>(b % 2 == 0 ? u & 0xFF : u >> 8));
    }
    for (size_t k = 0; k < bytes; ++k) {
      // An even byte position is the low half of its word. Pixel k goes to row k / w and column k
      // % w: with w = 4, k = 6 lands in row 1, column 2.
      const size_t b = 2 * first + 4 + k;
      const auto u = static_cast<uint16_t>(a.words[b / 2]);
      const uint8_t pixel = static_cast<uint8_t>(b % 2 == 0 ? u & 0xFF : u >> 8);
      uint8_t& screen_pixel =
          screen[static_cast<size_t>(y + static_cast<long>(k) / w) * kScreen13Width +
                 static_cast<size_t>(x + static_cast<long>(k) % w)];
      // AND with 255 keeps a screen pixel and AND with 0 clears it, so an AND mask followed by an
      // OR image leaves the background around a shape.
      if (action == "PSET") {
        screen_pixel = pixel;
      } else if (action == "AND") {
        screen_pixel &= pixel;
      } else if (action == "OR") {
        screen_pixel |= pixel;
      } else {
        throw BasicError("a PUT action the runner does not take: " + action);
      }
    }
    // Added only after the drawing, so a PUT that fails is not in the list.
    puts.push_back(std::move(call));
  }

  static bool Is(Parser& p, const std::string& symbol) { return p.Is(symbol); }

  // The array element VARSEG or VARPTR names.
  std::pair<std::string, size_t> Address(Parser& p, const std::string& function) {
    // The index is required here, unlike in PUT, and the name is returned with its %.
    p.Expect(function);
    p.Expect("(");
    const std::string name = p.Next().text;
    BasicArrayValue& a = ArrayOf(name);
    const size_t element = Element(a, p.Indices());
    p.Expect(")");
    return {name, element};
  }

  void Bload(Parser& p) {
    const Token file = p.Next();
    if (file.kind != Token::kString) throw BasicError("BLOAD without a file name");
    p.Expect(",");
    const auto [name, element] = Address(p, "VARPTR");
    // VARPTR gives only an offset, so DEF SEG must have chosen the segment from the very same
    // array element.
    if (!segment || *segment != name || segment_element != static_cast<int>(element)) {
      throw BasicError("BLOAD into " + name + " without DEF SEG = VARSEG of the same element");
    }
    // Without a files function, or when it returns no bytes, the file counts as not found.
    const std::vector<uint8_t> bytes = files ? files(file.text) : std::vector<uint8_t>{};
    if (bytes.empty()) throw BasicError("File not found: " + file.text);
    if (bytes.size() < 7) throw BasicError("Bad file mode");
    // A BSAVE file starts with 7 header bytes. The last two are the data length, low byte first;
    // the other five are not looked at.
    const size_t n = bytes[5] | bytes[6] << 8;
    if (bytes.size() < 7 + n) throw BasicError("Bad file mode");
    BasicArrayValue& a = ArrayOf(name);
    if (2 * element + n > 2 * a.words.size()) throw BasicError("BLOAD past the end of " + name);
    for (size_t k = 0; k < n; ++k) {
      const size_t b = 2 * element + k;
      auto u = static_cast<uint16_t>(a.words[b / 2]);
      // Each byte replaces one half of a word, so an odd length leaves the last high byte as it
      // was: n = 3 from element 0 fills word 0 and the low half of word 1.
      u = b % 2 == 0 ? static_cast<uint16_t>((u & 0xFF00) | bytes[7 + k])
                     : static_cast<uint16_t>((u & 0x00FF) | bytes[7 + k] << 8);
      a.words[b / 2] = static_cast<int16_t>(u);
    }
  }

  // Runs one statement that is neither IF nor FOR. The statements it knows are picked out first,
  // and other reserved words are refused before the text is taken as an assignment.
  void Simple(const std::string& text) {
    Parser p(*this, Tokens(text));
    const Token first = p.Next();
    if (first.kind != Token::kName) throw BasicError("a statement the runner does not take");
    if (first.text == "PUT") return Put(p);
    if (first.text == "BLOAD") return Bload(p);
    if (first.text == "DEF") {
      p.Expect("SEG");
      // DEF SEG alone drops the selection, so a BLOAD after it fails until DEF SEG = VARSEG
      // chooses again.
      if (p.AtEnd()) {
        segment.reset();
        return;
      }
      p.Expect("=");
      const auto [name, element] = Address(p, "VARSEG");
      segment = name;
      segment_element = static_cast<int>(element);
      return;
    }
    if (IsQuickBasicReservedWord(first.text)) {
      throw BasicError("a statement the runner does not take: " + text);
    }
    if (p.Is("(")) {
      BasicArrayValue& a = ArrayOf(first.text);
      // The index is worked out before the right side, and the element is written only when the
      // whole line has parsed.
      const size_t element = Element(a, p.Indices());
      p.Expect("=");
      const Value v = p.Expression();
      if (v.is_string || !p.AtEnd()) throw BasicError("Type mismatch");
      a.words[element] = static_cast<int16_t>(Integer(v.number));
      return;
    }
    p.Expect("=");
    const Value v = p.Expression();
    if (!p.AtEnd()) throw BasicError("more after the expression");
    Assign(first.text, v);
  }

  // Any number but 0 counts as true, as in BASIC; Number refuses a string.
  bool Condition(const std::string& text) {
    Parser p(*this, Tokens(text));
    const long v = p.Number();
    if (!p.AtEnd()) throw BasicError("more after the condition");
    return v != 0;
  }

  // The bodies of IF and FOR come back here through Step, so an exception passes one catch for
  // each level. The innermost writes the message with its own line; the outer ones find it at the
  // back of errors and only pass the exception on toward Call.
  void Run(const std::vector<Node>& nodes) {
    for (const Node& node : nodes) {
      try {
        Step(node);
      } catch (const BasicError& e) {
        if (errors.empty() || !errors.back().starts_with("run: ")) {
          errors.push_back("run: line " + std::to_string(node.line + 1) + ": " + e.what() +
                           " in: " + node.text);
        }
        throw;
      }
    }
  }

  void Step(const Node& node) {
    if (node.kind == Node::kSimple) return Simple(node.text);
    if (node.kind == Node::kIf) {
      for (const auto& [condition, body] : node.branches) {
        // The first true condition wins and the later ones are not evaluated. With none true the
        // ELSE body runs, which may be empty.
        if (Condition(condition)) return Run(body);
      }
      return Run(node.body);
    }
    // FOR v = a TO b
    Parser p(*this, Tokens(node.text.substr(4)));
    const std::string counter = p.Next().text;
    if (counter != node.counter) throw BasicError("NEXT does not match FOR");
    p.Expect("=");
    const long from = p.Number();
    p.Expect("TO");
    const long to = p.Number();
    if (!p.AtEnd()) throw BasicError("FOR with STEP or more");
    // Checks that the counter is declared, and marks it as used, even when to is below from and
    // the body does not run.
    Var(counter);
    for (long v = from; v <= to; ++v) {
      Assign(counter, Value{false, v, ""});
      Run(node.body);
    }
  }
};

BasicRunner::BasicRunner(const std::string& text,
                         std::function<std::vector<uint8_t>(const std::string&)> files)
    : s_(std::make_unique<State>()) {
  // Reading only collects errors; no SUB runs before Call.
  s_->files = std::move(files);
  s_->Read(text);
}

// Defined here, where State is complete, because unique_ptr needs the full type to delete it.
BasicRunner::~BasicRunner() = default;

const std::vector<std::string>& BasicRunner::errors() const {
  return s_->errors;
}

// args go to the parameters in order. Variables start again with each call, numbers at 0 and
// strings empty, while arrays, screen and the PUT list keep what earlier calls left. An unknown
// name or a wrong number of arguments is recorded, and nothing runs.
void BasicRunner::Call(const std::string& sub, const std::vector<int>& args) {
  const auto found = s_->subs.find(Upper(sub));
  if (found == s_->subs.end()) {
    s_->errors.push_back("no SUB " + sub);
    return;
  }
  const Sub& s = found->second;
  if (args.size() != s.params.size()) {
    s_->errors.push_back("SUB " + sub + " takes " + std::to_string(s.params.size()) + " arguments");
    return;
  }
  s_->vars.clear();
  s_->used.clear();
  for (size_t k = 0; k < args.size(); ++k) s_->vars[s.params[k]] = Value{false, args[k], ""};
  for (const std::string& local : s.locals) {
    // emplace leaves an existing entry alone, so a local with a parameter's name is caught as well
    // as one listed twice.
    if (!s_->vars.emplace(local, Value{local.back() == '$', 0, ""}).second) {
      s_->errors.push_back(sub + ": " + local + " declared twice");
    }
  }
  try {
    s_->Run(s.body);
  } catch (const BasicError&) {
    // Run has already recorded the message. The check below is skipped, since a SUB that stopped
    // early may not have reached all its locals.
    return;
  }
  for (const std::string& local : s.locals) {
    if (s_->used.count(local) == 0) {
      s_->errors.push_back(sub + ": " + local + " declared but never used (QB64 -w warns)");
    }
  }
}

const std::array<uint8_t, kScreen13Width * kScreen13Height>& BasicRunner::screen() const {
  return s_->screen;
}

// name goes without its %, in any case; an undeclared array gives nullptr. Arrays are added only
// while the text is read, so the pointer holds for the runner's life and shows what later calls
// write.
const BasicArrayValue* BasicRunner::Array(const std::string& name) const {
  const auto found = s_->arrays.find(Upper(name));
  return found == s_->arrays.end() ? nullptr : &found->second;
}

const std::vector<PutCall>& BasicRunner::Puts() const {
  return s_->puts;
}

}  // namespace tesselo::tsl::test
