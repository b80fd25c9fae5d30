// The program killed (SIGKILL) at many points while it saves a tile over an existing one: the
// file is always one of the tiles it was saving, never anything else, and a leftover temporary
// file is never taken for the tile.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "support/harness.h"

namespace tesselo::testing {
namespace {

constexpr int kKillPoints = 200;
constexpr int kSaves = 100;
constexpr int kSide = 16;
constexpr uint8_t kOldColour = 7;
constexpr const char* kScriptFile = "crash-script.txt";

// The tile file of a kSide x kSide tile in one colour, as the editor writes it.
std::vector<uint8_t> OneColourTile(uint8_t colour) {
  return TileFileBytes(kSide, kSide, std::vector<uint8_t>(kSide * kSide, colour));
}

// The colour of the k-th save: palette swatches 16 and up, none of them the old colour.
uint8_t SaveColour(int k) {
  return static_cast<uint8_t>(16 + k % 240);
}

// Fill mode, then for each save: a colour picked from the palette, the tile filled with it, and
// File > Save (Save As the first time).
std::string SavingScript() {
  std::string s = "move 30 184\ndown left\nup left\n";
  for (int k = 0; k < kSaves; ++k) {
    const int colour = SaveColour(k);
    const int column = colour % 8 + 1;
    const int row = colour / 8 + 1;
    s += "move " + std::to_string(2 * (263 + 5 * column)) + " " + std::to_string(22 + 5 * row) +
         "\ndown left\nup left\n";
    s += "move 60 60\ndown left\nup left\n";
    s += "move 20 5\ndown left\nup left\n";
    if (k == 0) {
      s += "move 20 43\ndown left\nup left\ntype house\nkey Enter\n";
    } else {
      s += "move 20 34\ndown left\nup left\n";
    }
  }
  return s;
}

struct Child {
  int status = 0;
  bool killed = false;  // the kill came while it was still running
  std::chrono::microseconds ran{0};
};

// Runs build/tesselo /t house headless on the script; kills it after `delay` unless negative.
// A program that could not be started at all throws, saying why.
Child RunAndKill(std::chrono::microseconds delay) {
  // The child writes the errno of a failed exec into this pipe, which an exec that works closes.
  int exec_error[2];
  if (pipe2(exec_error, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const char* exe = TESSELO_EXE;
  char* const argv[] = {const_cast<char*>(exe), const_cast<char*>("/t"), const_cast<char*>("house"),
                        nullptr};
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    setenv("TESSELO_HOST", "headless", 1);
    setenv("TESSELO_SCRIPT", kScriptFile, 1);
    execv(exe, argv);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(exec_error[1], &error, sizeof error);
    _exit(127);
  }
  close(exec_error[1]);
  int error = 0;
  ssize_t got;
  while ((got = read(exec_error[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(exec_error[0]);
  if (got > 0) {
    waitpid(pid, nullptr, 0);
    throw std::runtime_error(std::string(exe) + " could not be started: " + std::strerror(error));
  }
  const auto start = std::chrono::steady_clock::now();
  if (delay.count() >= 0) {
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  Child child;
  child.killed = WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGKILL;
  child.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  child.ran = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  return child;
}

class CrashSafetyTest : public ::testing::Test {
 protected:
  CrashSafetyTest() {
    dir.Write("house.tsl", OneColourTile(kOldColour));
    dir.Write(kScriptFile, SavingScript());
    valid.insert(OneColourTile(kOldColour));
    for (int k = 0; k < kSaves; ++k) valid.insert(OneColourTile(SaveColour(k)));
  }

  // The tile file is one of the tiles; the only other files are the script and temporary
  // files the kills left (counted in `leftovers`), which the program's own lookup never takes
  // for the tile.
  void CheckDirectory(int& leftovers) {
    ASSERT_TRUE(dir.Exists("house.tsl"));
    const std::vector<uint8_t> tile = dir.Read("house.tsl");
    EXPECT_TRUE(valid.count(tile) == 1)
        << "house.tsl holds " << tile.size() << " bytes that are none of the saved tiles";
    const std::regex temp_name(R"(\.house\.tsl\.tmp[A-Za-z0-9]{6})");
    leftovers = 0;
    for (const std::string& name : dir.List()) {
      if (name == "house.tsl" || name == kScriptFile) continue;
      EXPECT_TRUE(std::regex_match(name, temp_name)) << "unexpected file " << name;
      ++leftovers;
    }
    platform::HostFileSystem files({});
    for (const char* asked : {"house.tsl", "HOUSE.TSL", "House.tsl"}) {
      std::unique_ptr<platform::FileHandle> handle;
      ASSERT_EQ(files.OpenExisting(asked, handle), platform::FileError::kOk) << asked;
      std::vector<uint8_t> read(tile.size() + 1);
      size_t got = 0;
      ASSERT_EQ(handle->Read(read, got), platform::FileError::kOk) << asked;
      read.resize(got);
      EXPECT_EQ(read, tile) << asked << " is not read as house.tsl";
    }
  }

  ScratchDir dir;
  std::set<std::vector<uint8_t>> valid;
};

TEST_F(CrashSafetyTest, AKilledSaveLeavesTheOldOrTheNewTile) {
  // A whole run first: how long the saves take, and that they all happen.
  const Child whole = RunAndKill(std::chrono::microseconds(-1));
  ASSERT_EQ(whole.status, 0);
  ASSERT_EQ(dir.Read("house.tsl"), OneColourTile(SaveColour(kSaves - 1)));
  dir.Write("house.tsl", OneColourTile(kOldColour));
  auto run_time = whole.ran;

  // Kill points spread evenly over the run, each at a random moment of its share. The machine's
  // pace changes while the test runs (other work comes and goes), so a run that ends before its
  // kill is taken as the new measure of a whole run and the point is tried again, until every
  // point has killed a running program or the runs are spent.
  constexpr int kMaxRuns = 4 * kKillPoints;
  std::mt19937 rng(1234);
  std::uniform_real_distribution<double> within(0.0, 1.0);
  int killed = 0, runs = 0, leftovers = 0;
  std::set<std::vector<uint8_t>> seen;
  while (killed < kKillPoints && runs < kMaxRuns) {
    const auto delay = std::chrono::microseconds(
        static_cast<long>(run_time.count() * (killed + within(rng)) / kKillPoints));
    SCOPED_TRACE("kill point " + std::to_string(killed) + " after " +
                 std::to_string(delay.count()) + " us");
    const Child child = RunAndKill(delay);
    ++runs;
    if (!child.killed) {
      EXPECT_EQ(child.status, 0);
      run_time = child.ran;
    }
    CheckDirectory(leftovers);
    if (HasFailure()) return;
    seen.insert(dir.Read("house.tsl"));
    if (child.killed) ++killed;
  }
  std::cout << "[ crashes  ] " << killed << " kills while it ran, in " << runs
            << " runs, over a run of " << run_time.count() / 1000 << " ms with " << kSaves
            << " saves; the file held " << seen.size() << " different tiles, never anything else; "
            << leftovers << " temporary files left behind in all, none taken for the tile\n";
  EXPECT_EQ(killed, kKillPoints) << "the runs were spent before every kill point landed";
}

}  // namespace
}  // namespace tesselo::testing
