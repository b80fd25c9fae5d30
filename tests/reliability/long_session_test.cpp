// A long random session: a million steps (TESSELO_SESSION_STEPS) of clicks, drags, keys, menus,
// tools, loads and saves in a scratch directory. The pointer must be visible at every mouse
// poll, the program must stay where the session's model says it is, and memory must not grow.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/text_forms.h"
#include "reliability/random_session.h"
#include "shell/program.h"
#include "support/harness.h"

namespace tesselo::reliability {
namespace {

namespace fs = std::filesystem;

// Used when TESSELO_SESSION_STEPS is unset or empty. It is a lower bound, because the session
// finishes the action it is in and then adds its exit steps.
constexpr size_t kDefaultSteps = 1'000'000;
constexpr uint64_t kDefaultSeed = 0x7e55e10;
// CRLF line ends that one run of the Progger adds to its file. FilesDiffer divides by it to turn a
// file back into a number of runs.
constexpr int kProggerLines = 23;

// An unset or empty variable gives the fallback. The text is read in base 10, so a seed must be
// given in decimal, as the test prints it: "0x10" would stop at the x and give 0.
size_t FromEnvironment(const char* name, size_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

// Resident memory now, and the most the process has had, in kilobytes.
long CurrentRssKb() {
  // The first two fields of statm are the total and the resident size in pages. With 4096-byte
  // pages each page counts as 4 kB. If the file cannot be read, the result is 0.
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// On Linux ru_maxrss is in kilobytes and is the high-water mark of the whole process life. It
// never falls, so even a short burst of memory in the middle of a session shows.
long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// This test sits in an #if of its own because a preprocessor without __has_feature could not parse
// the call, even behind a defined() check in the same condition.
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// AddressSanitizer keeps freed memory in quarantine (256 MB unless told otherwise) before
// reusing it, so under it the bound allows for that.
constexpr long kGrowthBoundKb = (kAddressSanitizer ? 320 : 32) * 1024;

// Reads the size from a tile file's header, low byte first. The width is stored times eight: bytes
// 112 and 0 at offset 7 give 112 / 8 = 14. A file too short to hold the header gives {-1, -1},
// which no size reached by the size tools can equal.
std::pair<int, int> TileSizeOf(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 11) return {-1, -1};
  return {(bytes[7] | (bytes[8] << 8)) / 8, bytes[9] | (bytes[10] << 8)};
}

std::map<std::string, std::pair<int, int>> ShippedTiles() {
  std::map<std::string, std::pair<int, int>> tiles;
  for (const auto& entry : fs::directory_iterator(testing::BuildDir())) {
    if (entry.path().extension() != ".tsl") continue;
    // Keys are folded stems because RandomSession folds a typed name before it looks it up here. A
    // key left in its own case could be missed.
    tiles[platform::FoldCase(entry.path().stem().string())] =
        TileSizeOf(testing::ReadFileBytes(entry.path()));
  }
  return tiles;
}

using testing::WatchedHost;

// Compares the program with the session's checkpoints as the script reaches them.
class SessionChecker {
 public:
  // The step total is copied here, so the session must have generated its script before the
  // checker is built.
  SessionChecker(const RandomSession& session, WatchedHost& host, shell::Program& program)
      : checkpoints_(session.checkpoints()),
        total_(session.steps()),
        host_(host),
        program_(program) {}

  // Runs before each poll of the program. The steps still left tell how far the script is: with
  // 1000 steps in all, the checkpoint taken after 40 steps is due when 960 are left. The match
  // must be exact, so a checkpoint that no poll lands on holds back the later ones too, and
  // reached() then falls short of the number of actions.
  void BeforePoll(bool mouse) {
    ++polls_;
    if (mouse && host_.mouse().show_count() != 0) {
      Problem("the pointer is hidden (show count " + std::to_string(host_.mouse().show_count()) +
              ") at a mouse poll");
    }
    const size_t left = host_.steps_left();
    // The last step is the press on File > Exit, which should end the program, so a further poll
    // means that it did not.
    if (left == 0) Problem("the program polled after its last step");
    while (next_ < checkpoints_.size() && total_ - checkpoints_[next_].steps_before == left) {
      if (!mouse) Problem("an entry field was open at the end of an action");
      Check(checkpoints_[next_]);
      ++next_;
    }
  }

  size_t reached() const { return next_; }
  size_t polls() const { return polls_; }
  size_t problems() const { return problems_; }
  const std::string& first_problem() const { return first_problem_; }

  // Gathers every difference at one checkpoint into a single problem. It is public because the
  // state after the last step has no poll of its own and the test checks it by hand.
  void Check(const Checkpoint& cp) {
    const editor::Editor& ed = program_.editor;
    const SessionModel& m = cp.model;
    std::ostringstream wrong;
    if (ed.EditorActive != m.editor_open) wrong << " EditorActive " << ed.EditorActive;
    if (ed.TileWidth != m.width || ed.TileHeight != m.height) {
      wrong << " size " << ed.TileWidth << "x" << ed.TileHeight << " (model " << m.width << "x"
            << m.height << ")";
    }
    if (static_cast<int>(ed.ToolMode) != m.tool_mode) {
      wrong << " ToolMode " << static_cast<int>(ed.ToolMode);
    }
    if (ed.FileName != m.file_name) wrong << " FileName \"" << ed.FileName << "\"";
    if (program_.toolkit.PointerHideDepth != 0) {
      wrong << " PointerHideDepth " << program_.toolkit.PointerHideDepth;
    }
    // Checkpoints without this flag had their file maps emptied to save memory, so comparing them
    // would report differences that are not there.
    if (cp.check_files) wrong << FilesDiffer(m);
    if (!wrong.str().empty()) Problem("after action " + std::to_string(next_) + ":" + wrong.str());
  }

 private:
  // Compares the working directory with the model by folded name. Anything that is neither a tile
  // nor a .bas file counts as unexpected, including a temporary file left by a save.
  static std::string FilesDiffer(const SessionModel& m) {
    std::map<std::string, std::pair<int, int>> tiles;
    std::map<std::string, int> runs;
    std::string others;
    for (const auto& entry : fs::directory_iterator(fs::current_path())) {
      const std::string stem = platform::FoldCase(entry.path().stem().string());
      const std::string ext = platform::FoldCase(entry.path().extension().string());
      const std::vector<uint8_t> bytes = testing::ReadFileBytes(entry.path());
      if (ext == ".tsl") {
        tiles[stem] = TileSizeOf(bytes);
      } else if (ext == ".bas") {
        size_t lines = 0;
        // The bound is written as i + 1 < size so that an empty file, whose size is an unsigned 0,
        // does not wrap around.
        for (size_t i = 0; i + 1 < bytes.size(); ++i)
          lines += bytes[i] == '\r' && bytes[i + 1] == '\n';
        // 46 line ends give 2 runs.
        runs[stem] = static_cast<int>(lines / kProggerLines);
      } else {
        others += " " + entry.path().filename().string();
      }
    }
    std::string wrong;
    if (tiles != m.tiles) wrong += " the tile files differ from the model";
    if (runs != m.progger_runs) wrong += " the .bas files differ from the model";
    if (!others.empty()) wrong += " unexpected files:" + others;
    return wrong;
  }

  // Keeps the text of the first problem only and counts the rest, since one wrong state tends to
  // repeat at every later checkpoint.
  void Problem(const std::string& what) {
    if (problems_++ == 0) first_problem_ = "poll " + std::to_string(polls_) + ": " + what;
  }

  const std::vector<Checkpoint>& checkpoints_;
  size_t total_;
  WatchedHost& host_;
  shell::Program& program_;
  // The first checkpoint not yet checked; it also serves as the action number in messages.
  size_t next_ = 0;
  size_t polls_ = 0;
  size_t problems_ = 0;
  std::string first_problem_;
};

TEST(LongSessionTest, AMillionRandomStepsKeepThePointerTheStateAndTheMemoryInCheck) {
  const size_t wanted = FromEnvironment("TESSELO_SESSION_STEPS", kDefaultSteps);
  const uint64_t seed = FromEnvironment("TESSELO_SESSION_SEED", kDefaultSeed);
  testing::ScratchDir dir;

  // Started with a tile that is missing, so that the first error box comes while start-up has
  // the pointer hidden.
  RandomSession session(seed, ShippedTiles(), "missing");
  std::vector<platform::ScriptStep> steps;
  {
    // The script text lives only in this block and is released once it is parsed.
    const std::string script = session.Generate(wanted);
    steps = platform::ParseScript(script, "session");
  }
  // The checker finds its place by counting steps, so each generated line must parse to exactly
  // one step.
  ASSERT_EQ(steps.size(), session.steps());

  WatchedHost host(std::move(steps),
                   std::make_unique<platform::HostFileSystem>(platform::DefaultDataDirectories()),
                   std::make_unique<platform::Console>());
  shell::Program program(host, session.command_line());
  SessionChecker checker(session, host, program);
  host.before_poll = [&checker](bool mouse) { checker.BeforePoll(mouse); };

  // Taken after the steps, the checkpoints and the program exist, so that the growth measured is
  // that of the run and not of the set-up.
  const long rss_before = CurrentRssKb();
  const auto start = std::chrono::steady_clock::now();
  const int status = shell::Run(program);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long peak = PeakRssKb();

  EXPECT_EQ(status, 0);
  EXPECT_EQ(host.steps_left(), 0u);
  EXPECT_EQ(checker.reached(), session.actions()) << "the session did not reach its end";
  // Exit leaves no poll at which to compare, so the final state is checked here, this time with
  // the files.
  checker.Check({session.steps(), session.final_model(), true});
  EXPECT_EQ(checker.problems(), 0u) << checker.first_problem();
  EXPECT_LT(peak - rss_before, kGrowthBoundKb)
      << "memory grew from " << rss_before << " kB to a peak of " << peak << " kB";

  std::cout << "[ session  ] " << session.steps() << " steps, " << session.actions() << " actions, "
            << checker.polls() << " polls, " << session.final_model().tiles.size()
            << " tile files, seed " << seed << ", " << seconds << " s; resident "
            << rss_before / 1024 << " MB before, peak " << peak / 1024 << " MB\n";
}

}  // namespace
}  // namespace tesselo::reliability
