// The step grammar of the headless host's scripts.
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/text_forms.h"

namespace tesselo::platform {
namespace {

using Kind = ScriptStep::Kind;

struct NamedKey {
  std::string_view name;
  std::string_view text;  // as PollKey returns it
};

using namespace std::string_view_literals;

// Keys with a character code give that character; the others give 0 and their scan code.
const std::array<NamedKey, 27> kNamedKeys = {{
    {"Enter", "\r"sv},     {"Esc", "\x1b"sv},    {"Backspace", "\b"sv}, {"Tab", "\t"sv},
    {"Space", " "sv},      {"Up", "\0\x48"sv},   {"Down", "\0\x50"sv},  {"Left", "\0\x4b"sv},
    {"Right", "\0\x4d"sv}, {"Home", "\0\x47"sv}, {"End", "\0\x4f"sv},   {"PgUp", "\0\x49"sv},
    {"PgDn", "\0\x51"sv},  {"Ins", "\0\x52"sv},  {"Del", "\0\x53"sv},   {"F1", "\0\x3b"sv},
    {"F2", "\0\x3c"sv},    {"F3", "\0\x3d"sv},   {"F4", "\0\x3e"sv},    {"F5", "\0\x3f"sv},
    {"F6", "\0\x40"sv},    {"F7", "\0\x41"sv},   {"F8", "\0\x42"sv},    {"F9", "\0\x43"sv},
    {"F10", "\0\x44"sv},   {"F11", "\0\x85"sv},  {"F12", "\0\x86"sv},
}};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsPrintable(char c) {
  return c > ' ' && c < 0x7f;
}

// Steps and their words are separated by blanks and tabs.
constexpr std::string_view kBlanks = " \t";

// The words after a step's command: the first few, and how many there are in all. No step
// takes more than two, so the rest need only be counted.
struct Words {
  std::array<std::string_view, 2> first;
  size_t count = 0;
  size_t size() const { return count; }
  std::string_view operator[](size_t i) const { return first[i]; }
};

Words SplitWords(std::string_view s) {
  Words words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    size_t start = i;
    while (i < s.size() && !IsBlank(s[i])) ++i;
    if (i > start) {
      if (words.count < words.first.size()) words.first[words.count] = s.substr(start, i - start);
      ++words.count;
    }
  }
  return words;
}

// A command or button word lowered, when it is a short one: every word the grammar knows is
// short ASCII, so it is compared as it is, and anything longer matches none of them.
class ShortWord {
 public:
  explicit ShortWord(std::string_view word) {
    if (word.size() > chars_.size()) return;
    for (size_t i = 0; i < word.size(); ++i) {
      const char c = word[i];
      chars_[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
    }
    size_ = word.size();
  }
  std::string_view view() const { return {chars_.data(), size_}; }

 private:
  std::array<char, 8> chars_{};
  size_t size_ = 0;
};

std::optional<int> Number(std::string_view word) {
  // Plain digits, the common case, without a conversion call; a sign, or more digits than an
  // int surely holds, goes to from_chars, which also tells what is no number.
  if (!word.empty() && word.size() <= 9) {
    int value = 0;
    size_t digits = 0;
    while (digits < word.size() && word[digits] >= '0' && word[digits] <= '9') {
      value = value * 10 + (word[digits++] - '0');
    }
    if (digits == word.size()) return value;
  }
  int value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

std::optional<std::string> KeyText(std::string_view arg) {
  if (arg.size() == 1 && IsPrintable(arg[0])) return std::string(arg);
  for (const NamedKey& key : kNamedKeys) {
    if (EqualIgnoringCase(arg, key.name)) return std::string(key.text);
  }
  return std::nullopt;
}

// Reads one step line (not blank, not a comment) into `out`; returns what is wrong, or "".
std::string ParseLine(std::string_view line, int number, std::vector<ScriptStep>& out) {
  std::string_view body = line;
  while (!body.empty() && IsBlank(body.front())) body.remove_prefix(1);
  size_t end = 0;
  while (end < body.size() && !IsBlank(body[end])) ++end;
  std::string_view command = body.substr(0, end);
  // Everything after the one separator that follows the command.
  std::string_view raw_rest = end < body.size() ? body.substr(end + 1) : std::string_view();
  std::string_view rest = TrimBlanks(raw_rest, kBlanks);
  const Words args = SplitWords(rest);

  auto add = [&](Kind kind, int a = 0, int b = 0, std::string text = {}) {
    out.push_back(ScriptStep{kind, a, b, std::move(text), number});
  };

  const ShortWord name(command);
  auto is = [&](std::string_view command_name) { return name.view() == command_name; };
  if (is("move")) {
    std::optional<int> x = args.size() == 2 ? Number(args[0]) : std::nullopt;
    std::optional<int> y = args.size() == 2 ? Number(args[1]) : std::nullopt;
    if (!x || !y) return "move needs two whole numbers X Y";
    add(Kind::kMove, *x, *y);
  } else if (is("down") || is("up")) {
    int bit = -1;
    const ShortWord button(args.size() == 1 ? args[0] : std::string_view());
    if (button.view() == "left") bit = 0;
    if (button.view() == "right") bit = 1;
    if (bit < 0) return std::string(command) + " needs left or right";
    add(Kind::kButton, bit, is("down") ? 1 : 0);
  } else if (is("key")) {
    if (rest.empty()) return "key needs a character or a key name";
    std::optional<std::string> text = KeyText(rest);
    if (!text) return "unknown key (a printable character or a key name)";
    add(Kind::kKey, 0, 0, *text);
  } else if (is("type")) {
    if (raw_rest.empty()) return "type needs text";
    for (char c : raw_rest) {
      if (c != ' ' && !IsPrintable(c)) return "type takes printable ASCII characters only";
    }
    for (char c : raw_rest) add(Kind::kKey, 0, 0, std::string(1, c));
  } else if (is("wait")) {
    std::optional<int> n = args.size() == 1 ? Number(args[0]) : std::nullopt;
    if (!n || *n < 0) return "wait needs a count of 0 or more";
    add(Kind::kWait, *n);
  } else if (is("dump") || is("snap")) {
    if (rest.empty()) return std::string(command) + " needs a file name";
    add(is("dump") ? Kind::kDump : Kind::kSnap, 0, 0, std::string(rest));
  } else if (is("nomouse")) {
    if (!rest.empty()) return "nomouse takes nothing after it";
    if (!out.empty()) return "nomouse is allowed only as the first step";
    add(Kind::kNoMouse);
  } else {
    return "unknown step";
  }
  return "";
}

}  // namespace

std::vector<ScriptStep> ParseScript(std::string_view script, std::string_view script_name) {
  std::vector<ScriptStep> steps;
  // Nearly every line is one step.
  size_t lines = 1;
  for (size_t at = script.find('\n'); at != std::string_view::npos;
       at = script.find('\n', at + 1)) {
    ++lines;
  }
  steps.reserve(lines);
  int number = 0;
  while (!script.empty()) {
    size_t newline = script.find('\n');
    std::string_view line = script.substr(0, newline);
    script.remove_prefix(newline == std::string_view::npos ? script.size() : newline + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::string_view content = TrimBlanks(line, kBlanks);
    if (content.empty() || content.front() == '#') continue;
    if (std::string wrong = ParseLine(line, number, steps); !wrong.empty()) {
      throw ScriptError(std::string(script_name) + ":" + std::to_string(number) + ": " + wrong +
                        ": " + std::string(line));
    }
  }
  return steps;
}

}  // namespace tesselo::platform
