#include <cstdio>
#include <exception>
#include <string>

#include "platform/host.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  std::string command_line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_line += ' ';
    command_line += argv[i];
  }
  try {
    auto host = tesselo::platform::CreateHostFromEnvironment();
    tesselo::shell::Program program(*host, command_line);
    return tesselo::shell::Run(program);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tesselo: %s\n", e.what());
    return 1;
  }
}
