// A command's arguments: operands, and options given as "--name VALUE", "--name=VALUE" or, for
// those that have one, a short form "-o VALUE". "--" ends the options.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tesselo::tsl {

struct OptionSpec {
  std::string name;        // without the dashes
  std::string short_name;  // "o" for -o, or empty
  bool flag = false;       // given alone ("--force"), without a value
};

struct Arguments {
  std::vector<std::string> operands;
  std::map<std::string, std::string> values;  // the last value given for each option
  bool help = false;

  std::optional<std::string> Value(const std::string& name) const;
  // Whether the flag was given.
  bool Flag(const std::string& name) const { return values.count(name) != 0; }
  // The option's whole number in min..max, or `fallback` when it is not given; UsageError for
  // anything else.
  int Number(const std::string& name, int min, int max, int fallback) const;
  std::optional<int> OptionalNumber(const std::string& name, int min, int max) const;
};

// Every option but a flag takes a value; -h and --help ask for help. UsageError for an unknown
// option, one without its value, or a flag given one.
Arguments ParseArguments(std::span<const std::string> args, std::span<const OptionSpec> specs);

}  // namespace tesselo::tsl
