/*
 * Sorts a command line into operands and option values, guided by the command's own OptionSpec
 * list. ParseArguments stores each value as text under the option's long name, whichever form was
 * typed. Numbers are checked only when a command asks for them through Number or OptionalNumber,
 * so a bad one is reported then.
 */
#include "tsl/options.h"

#include <charconv>

#include "tsl/errors.h"

namespace tesselo::tsl {
namespace {

// Returns a pointer into specs, or null for an unknown word. Without the test for an empty short
// name, an option that has none would match a lone "-".
const OptionSpec* Find(std::span<const OptionSpec> specs, const std::string& word) {
  for (const OptionSpec& spec : specs) {
    if (word == "--" + spec.name || (!spec.short_name.empty() && word == "-" + spec.short_name)) {
      return &spec;
    }
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> Arguments::Value(const std::string& name) const {
  const auto it = values.find(name);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

std::optional<int> Arguments::OptionalNumber(const std::string& name, int min, int max) const {
  const std::optional<std::string> text = Value(name);
  if (!text) return std::nullopt;
  int value = 0;
  const char* end = text->data() + text->size();
  const auto [ptr, ec] = std::from_chars(text->data(), end, value);
  // The number must fill the text, so "12a", "+5" and an empty value are refused, as is a number
  // too large for int.
  if (text->empty() || ec != std::errc() || ptr != end || value < min || value > max) {
    throw UsageError("--" + name + " wants a whole number from " + std::to_string(min) + " to " +
                     std::to_string(max) + ", not \"" + *text + "\"");
  }
  return value;
}

int Arguments::Number(const std::string& name, int min, int max, int fallback) const {
  return OptionalNumber(name, min, max).value_or(fallback);
}

Arguments ParseArguments(std::span<const std::string> args, std::span<const OptionSpec> specs) {
  Arguments result;
  bool options_end = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // Operands may stand between options. A lone "-" and an empty word count as operands, and
    // after "--" so does everything else.
    if (options_end || word == "-" || word.empty() || word[0] != '-') {
      result.operands.push_back(word);
      continue;
    }
    if (word == "--") {
      options_end = true;
      continue;
    }
    // Parsing goes on after a request for help, so an unknown option later in the line still
    // throws.
    if (word == "-h" || word == "--help") {
      result.help = true;
      continue;
    }
    // Only the long form is split, and at the first "=": "--output=a=b" gives the value "a=b",
    // while "-o=a" is looked up whole and is unknown.
    const size_t equals = word.find('=');
    const bool long_form = word.rfind("--", 0) == 0;
    const std::string key =
        long_form && equals != std::string::npos ? word.substr(0, equals) : word;
    const OptionSpec* spec = Find(specs, key);
    if (spec == nullptr) throw UsageError("unknown option " + key);
    if (spec->flag) {
      if (long_form && equals != std::string::npos) throw UsageError(key + " takes no value");
      // The empty text is only a marker; Flag tests that the entry is there.
      result.values[spec->name] = "";
    } else if (long_form && equals != std::string::npos) {
      result.values[spec->name] = word.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next word is taken whatever it starts with, so "--transparent -1" reaches the range
      // check instead of being read as an option.
      result.values[spec->name] = args[++i];
    } else {
      throw UsageError(key + " wants a value");
    }
  }
  return result;
}

}  // namespace tesselo::tsl
