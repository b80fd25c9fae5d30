// Choosing the host from TESSELO_HOST and TESSELO_SCRIPT. No window is opened: the window host
// opens one only when the program enters its graphics mode.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/host.h"
#include "platform/sdl/sdl_host.h"
#include "support/harness.h"

namespace tesselo::platform {
namespace {

// Sets the two variables for one case and puts the old values back afterwards.
class HostFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // The value is copied, as a later change of the environment may invalidate the pointer from
      // getenv. nullopt stands for unset, kept apart from set but empty.
      saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    // saved_ was filled in the order of kNames, so the index pairs each old value with its
    // variable.
    for (size_t i = 0; i < saved_.size(); ++i) Set(kNames[i], saved_[i]);
  }
  static void Set(const char* name, const std::optional<std::string>& value) {
    testing::SetEnvironment(name, value);
  }
  // Both variables are written each time, so a row does not inherit a setting from the row before
  // it or from the shell that started the tests.
  static void Choose(std::optional<std::string> host, std::optional<std::string> script) {
    Set("TESSELO_HOST", host);
    Set("TESSELO_SCRIPT", script);
  }

  static constexpr const char* kNames[] = {"TESSELO_HOST", "TESSELO_SCRIPT"};
  std::vector<std::optional<std::string>> saved_;
  // Scripts written here are named to the host without a path, so this directory has to be the
  // current one while a test runs.
  testing::ScratchDir dir_;
};

TEST_F(HostFactoryTest, PicksTheHostTheSettingNames) {
  dir_.Write("run.txt", "move 10 10\nwait 2\n");
  struct Row {
    const char* name;
    std::optional<std::string> host;
    std::optional<std::string> script;
    bool headless;
  };
  const std::vector<Row> rows = {
      {"unset", std::nullopt, std::nullopt, false}, {"empty", "", std::nullopt, false},
      {"window", "window", std::nullopt, false},    {"sdl, any case", "SDL", std::nullopt, false},
      {"headless", "headless", "run.txt", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Choose(r.host, r.script);
    std::unique_ptr<Host> host = CreateHostFromEnvironment();
    ASSERT_NE(host, nullptr);
    // The casts tell which concrete host came back: exactly one of them must succeed. Two steps
    // left match the two lines of run.txt, which shows that the script was read.
    auto* headless = dynamic_cast<HeadlessHost*>(host.get());
    EXPECT_EQ(headless != nullptr, r.headless);
    EXPECT_EQ(dynamic_cast<SdlHost*>(host.get()) != nullptr, !r.headless);
    if (headless != nullptr) {
      EXPECT_EQ(headless->steps_left(), 2u);
    }
  }
}

TEST_F(HostFactoryTest, BadSettingsAreNamedInTheMessage) {
  dir_.Write("broken.txt", "move 10 10\njump 3\n");
  struct Row {
    const char* name;
    std::optional<std::string> host;
    std::optional<std::string> script;
    // Each of these words must occur in the message; for broken.txt that includes 2, the number of
    // its bad line.
    std::vector<std::string> mentions;
  };
  const std::vector<Row> rows = {
      {"unknown host", "curses", std::nullopt, {"curses", "headless", "window"}},
      {"no script", "headless", std::nullopt, {"TESSELO_SCRIPT"}},
      {"empty script name", "headless", "", {"TESSELO_SCRIPT"}},
      {"missing script", "headless", "nowhere.txt", {"nowhere.txt"}},
      {"script is a directory", "headless", ".", {"."}},
      {"bad script line", "headless", "broken.txt", {"broken.txt", "2"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Choose(r.host, r.script);
    try {
      CreateHostFromEnvironment();
      // Reached when nothing was thrown. The failure is recorded without leaving the loop, so the
      // other rows still run. An exception that is not a std::runtime_error fails the test too.
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      for (const std::string& word : r.mentions) {
        EXPECT_NE(std::string(e.what()).find(word), std::string::npos) << e.what();
      }
    }
  }
}

}  // namespace
}  // namespace tesselo::platform
