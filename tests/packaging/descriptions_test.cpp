// The package's description and the AppStream metadata tell of every tsl command.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tsl/tsl.h"

namespace tesselo::tsl {
namespace {

namespace fs = std::filesystem;

// Runs tsl --help in the test's own process, takes the command names from its output, and looks
// for each in the installed metadata and in the package description set in the CMake script. A new
// command thus fails the test until both texts name it. A file that cannot be read comes back as
// an empty string.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The commands, as tsl --help lists them ("  NAME    summary").
std::vector<std::string> Commands() {
  platform::HostFileSystem files({});
  std::ostringstream out, err;
  EXPECT_EQ(RunTsl({"--help"}, files, out, err), 0);
  std::vector<std::string> names;
  const std::string text = out.str();
  // The match stops at the summary's first letter, leaving the next line feed for the next match.
  // Names have to be lower-case letters only, and the summary has to start with one.
  const std::regex line("\n  ([a-z]+) +[a-z]");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator();
       ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

TEST(DescriptionsTest, TellOfEveryTslCommand) {
  const std::vector<std::string> commands = Commands();
  // With no names found, the loop below would pass without checking anything.
  ASSERT_GE(commands.size(), 7u);
  const std::string metainfo =
      ReadText(fs::path(TESSELO_INSTALL_ROOT) / "usr/local/share/metainfo/tesselo.metainfo.xml");
  const std::string install = ReadText(fs::path(TESSELO_SOURCE_DIR) / "cmake/install.cmake");
  const size_t start = install.find("set(CPACK_DEBIAN_PACKAGE_DESCRIPTION");
  ASSERT_NE(start, std::string::npos);
  // Cuts the text at the first quote and bracket after the start, so a command named elsewhere in
  // the script does not count.
  const std::string package = install.substr(start, install.find("\")", start) - start);
  ASSERT_FALSE(metainfo.empty());
  for (const std::string& command : commands) {
    // Whole words only, so important does not pass for import.
    const std::regex word("\\b" + command + "\\b");
    EXPECT_TRUE(std::regex_search(metainfo, word)) << "the metadata lacks " << command;
    EXPECT_TRUE(std::regex_search(package, word)) << "the package description lacks " << command;
  }
}

}  // namespace
}  // namespace tesselo::tsl
