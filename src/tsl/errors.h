// How a tsl command fails: a Failure names the file and the problem ("house.tsl: not a tile
// file: ..."), a UsageError the mistake in the command line. Both end the command; the runner
// prints them.
#pragma once

#include <stdexcept>
#include <string>

namespace tesselo::tsl {

class Failure : public std::runtime_error {
 public:
  Failure(const std::string& file, const std::string& problem)
      : std::runtime_error(file + ": " + problem) {}
};

// A file that is not there at all.
class MissingFile : public Failure {
 public:
  using Failure::Failure;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tesselo::tsl
