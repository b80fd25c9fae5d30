/*
 * Joins the arguments with single spaces into one command line and runs the program on a host; the
 * exit status is Run's result, or 1 after a standard exception.
 */
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/host.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  const std::vector<std::string> words = tesselo::platform::CommandLineArguments(argc, argv);
  std::string command_line;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) command_line += ' ';
    command_line += words[i];
  }
  try {
    // Declared before `program`, which is given a reference to it, so the host is destroyed last.
    auto host = tesselo::platform::CreateHostFromEnvironment();
    tesselo::shell::Program program(*host, command_line);
    return tesselo::shell::Run(program);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tesselo: %s\n", e.what());
    return 1;
  }
}
