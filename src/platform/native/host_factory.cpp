#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/host.h"
#include "platform/sdl/sdl_host.h"

namespace tesselo::platform {

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string ReadScript(const std::string& path) {
  const std::string what = "cannot read the script " + path + " (TESSELO_SCRIPT)";
  std::error_code error;
  // A directory opens as a stream on Linux and reads as nothing.
  if (std::filesystem::is_directory(path, error)) {
    throw std::runtime_error(what + ": it is a directory");
  }
  // Through the C library's files rather than a stream: the program has no other use for
  // iostreams, whose locale machinery would more than double the code it maps at every start.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!in) throw std::runtime_error(what + ": " + std::strerror(errno));
  // In large blocks: a long replay is read in a few calls instead of a character at a time.
  std::string text;
  std::vector<char> block(1 << 16);
  for (size_t got; (got = std::fread(block.data(), 1, block.size(), in.get())) > 0;) {
    text.append(block.data(), got);
  }
  if (std::ferror(in.get())) throw std::runtime_error(what);
  return text;
}

std::unique_ptr<Host> CreateHeadlessHost() {
  const char* script = std::getenv("TESSELO_SCRIPT");
  if (script == nullptr || *script == '\0') {
    throw std::runtime_error("TESSELO_HOST=headless needs TESSELO_SCRIPT=FILE, the script to run");
  }
  const std::string path = script;
  std::vector<ScriptStep> steps = ParseScript(ReadScript(path), path);
  return std::make_unique<HeadlessHost>(std::move(steps),
                                        std::make_unique<HostFileSystem>(DefaultDataDirectories()),
                                        std::make_unique<Console>());
}

}  // namespace

std::unique_ptr<Host> CreateHostFromEnvironment() {
  const char* setting = std::getenv("TESSELO_HOST");
  const std::string kind = Lower(setting != nullptr ? setting : "");
  if (kind.empty() || kind == "window" || kind == "sdl") return std::make_unique<SdlHost>();
  if (kind == "headless") return CreateHeadlessHost();
  throw std::runtime_error("TESSELO_HOST=" + std::string(setting) +
                           " is not known: use window (or sdl, the default) or headless");
}

}  // namespace tesselo::platform
