/*
 * Splits a raw command line into words and turns wildcard words into file names. SplitCommandLine
 * marks the words that had quotes, and ExpandWildcards reads that mark to leave them alone. For
 * the other words it lists the directory and passes each candidate name to MatchesWildcard, which
 * compares case-folded characters rather than bytes, so "?" covers a whole multi-byte character.
 */
#include "platform/command_words.h"

#include <optional>

#include "platform/path_text.h"
#include "platform/text_forms.h"

namespace tesselo::platform {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool HasWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

// The characters of UTF-8 text, letter case folded; a byte that is no character stands alone.
std::u32string FoldedCharacters(std::string_view utf8) {
  const std::string folded = FoldCase(utf8);
  std::u32string characters;
  for (size_t pos = 0; pos < folded.size();) {
    const size_t at = pos;
    const std::optional<char32_t> c = NextUtf8(folded, pos);
    // Values from 0x110000 up lie past the last Unicode code point, so a stray byte can equal only
    // the same stray byte, never a real character.
    characters += c.value_or(0x110000 + static_cast<unsigned char>(folded[at]));
  }
  return characters;
}

}  // namespace

std::vector<CommandWord> SplitCommandLine(std::string_view line) {
  std::vector<CommandWord> words;
  size_t i = 0;
  // The program's name ends at the next quote when it starts with one, else at a blank; it
  // knows no backslash rule.
  CommandWord program;
  if (i < line.size() && line[i] == '"') {
    program.quoted = true;
    for (++i; i < line.size() && line[i] != '"'; ++i) program.text += line[i];
    if (i < line.size()) ++i;
  } else {
    for (; i < line.size() && !IsBlank(line[i]); ++i) program.text += line[i];
  }
  words.push_back(program);

  while (i < line.size() && IsBlank(line[i])) ++i;
  while (i < line.size()) {
    CommandWord word;
    bool in_quotes = false;
    size_t backslashes = 0;
    for (; i < line.size() && (in_quotes || !IsBlank(line[i])); ++i) {
      const char c = line[i];
      if (c == '\\') {
        ++backslashes;
        continue;
      }
      if (c != '"') {
        word.text.append(backslashes, '\\');
        backslashes = 0;
        word.text += c;
        continue;
      }
      // Three backslashes before a quote give one backslash and a literal quote; two give one
      // backslash, and the quote then counts as a delimiter.
      word.text.append(backslashes / 2, '\\');
      // An already open quoted part counts as the first quote of the run, so inside quotes a
      // doubled quote reaches three: it adds a literal quote and closes the part.
      int quotes = in_quotes ? 1 : 0;
      if (backslashes % 2 == 0) {
        ++quotes;
        word.quoted = true;
      } else {
        word.text += '"';
      }
      backslashes = 0;
      for (; i + 1 < line.size() && line[i + 1] == '"'; ++i) {
        word.quoted = true;
        if (++quotes == 3) {
          word.text += '"';
          quotes = 0;
        }
      }
      in_quotes = quotes == 1;
    }
    word.text.append(backslashes, '\\');
    // Pushed even when the text is empty, so a bare pair of quotes still yields a word.
    words.push_back(word);
    while (i < line.size() && IsBlank(line[i])) ++i;
  }
  return words;
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  const std::u32string p = FoldedCharacters(pattern);
  const std::u32string n = FoldedCharacters(name);
  // Greedy with one step back to the last "*": linear in practice, never exponential.
  size_t pi = 0, ni = 0;
  std::optional<size_t> star;
  size_t star_name = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == U'?' || (p[pi] != U'*' && p[pi] == n[ni]))) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == U'*') {
      star = pi++;
      star_name = ni;
    } else if (star) {
      // Lets the last "*" take one more character and retries: "*ab" against "aab" fails at the
      // second "a", restarts there and matches.
      pi = *star + 1;
      ni = ++star_name;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == U'*') ++pi;
  return pi == p.size();
}

std::vector<std::string> ExpandWildcards(std::span<const CommandWord> words, FileSystem& files) {
  std::vector<std::string> expanded;
  for (const CommandWord& word : words) {
    const std::string_view pattern = LeafOf(word.text);
    const std::string dir(DirectoryOf(word.text));
    DirectoryListing listing;
    // The directory is read only once the cheaper tests pass; a failed listing keeps the word as
    // typed.
    if (word.quoted || !HasWildcard(pattern) || HasWildcard(dir) ||
        files.ListDirectory(dir, listing) != FileError::kOk) {
      expanded.push_back(word.text);
      continue;
    }
    const size_t before = expanded.size();
    for (const std::string& name : listing.names()) {
      if (name.starts_with('.') && !pattern.starts_with('.')) continue;
      if (MatchesWildcard(pattern, name)) expanded.push_back(dir + name);
    }
    if (expanded.size() == before) expanded.push_back(word.text);
  }
  return expanded;
}

}  // namespace tesselo::platform
