// Faults of the file system at every place that reads or writes a file: the program shows its
// error box, the tile in the editor stays as it was, and nothing on disk changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "device/fatal_error.h"
#include "platform/host.h"
#include "shell/program.h"
#include "support/faulty_files.h"
#include "support/harness.h"
#include "toolkit/boxes.h"

namespace tesselo::testing {
namespace {

using Snapshot = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// The error box's rectangle.
constexpr int kBoxLeft = 79, kBoxTop = 77, kBoxRight = 241, kBoxBottom = 103;

std::vector<uint8_t> Region(const std::vector<uint8_t>& screen, int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> pixels;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) pixels.push_back(screen[y * platform::kScreenWidth + x]);
  }
  return pixels;
}

std::vector<uint8_t> DumpedBox(const std::string& file) {
  std::vector<uint8_t> screen = ReadFileBytes(file);
  screen.resize(platform::kScreenBytes);
  return Region(screen, kBoxLeft, kBoxTop, kBoxRight, kBoxBottom);
}

std::vector<uint8_t> Preview(const TestProgram& t) {
  return Region(t.Screen(), 129, 26, 148, 45);
}

// A w x h tile file whose pixels follow `seed`, never 0.
std::vector<uint8_t> TileFile(int w, int h, int seed) {
  std::vector<uint8_t> pixels;
  for (int i = 0; i < w * h; ++i) pixels.push_back(static_cast<uint8_t>(1 + (seed + 11 * i) % 250));
  return TileFileBytes(w, h, pixels);
}

// The box as ShowErrorBox draws it for `message` and `name`, over a start-up screen.
std::vector<uint8_t> ExpectedBox(int error_number, const std::string& name) {
  ScratchDir dir;
  TestProgram ref("dump ref.bin\nkey Esc\nwait 3\n");
  ref.StartScreen();
  toolkit::ShowErrorBox(ref.tk, device::ErrorMessage(error_number), name);
  return DumpedBox("ref.bin");
}

// For a failure message: which error the box that was shown names.
std::string WhatTheBoxSaid(const std::vector<uint8_t>& box, const std::string& name) {
  if (box.empty()) return "no box was shown";
  for (int n : {5, 6, 7, 52, 53, 54, 55, 61, 62, 64, 67, 70, 75, 76}) {
    if (box == ExpectedBox(n, name)) return "the box showed error " + std::to_string(n);
  }
  return "the box showed something else";
}

// Steps that answer the error box and let the main loop poll once more.
constexpr const char* kCloseBox = "dump box.bin\nkey Esc\nwait 3\n";

// File menu item k, chosen with a press on its row.
std::string FileItem(int k) {
  return "move 20 5\ndown left\nup left\nmove 20 " + std::to_string(9 * k + 7) + "\ndown left\n";
}

struct Place {
  const char* name;
  std::string command_line;
  std::string setup;   // run first, without the fault
  std::string action;  // ends where the error box opens
  std::string target;  // the file the fault hits
  std::string shown;   // the name the box shows
};

// The editor opens on start.tsl; house.tsl is another tile, game.bas the user's program.
const std::string kPaintACell = "move 34 29\ndown left\nup left\n";
const std::vector<Place> kWritePlaces = {
    {"File > Save", "/t start", FileItem(2) + "up left\ntype house\nkey Enter\n" + kPaintACell,
     FileItem(3), "house.tsl", "house.tsl"},
    {"File > Save As", "/t start", kPaintACell, FileItem(4) + "up left\ntype house\nkey Enter\n",
     "house.tsl", "house.tsl"},
    {"mask tool", "/t start", "", "move 50 183\ndown left\nup left\ntype house\nkey Enter\n",
     "house.tsl", "house.tsl"},
    {"Progger", "/t start", "",
     "move 200 5\ndown left\nup left\nmove 200 25\ndown left\nup left\ntype game\nkey Enter\n",
     "game.bas", "game.bas"},
};
const std::vector<Place> kReadPlaces = {
    {"File > Load", "/t start", "", FileItem(2) + "up left\ntype house\nkey Enter\n", "house.tsl",
     "house.tsl"},
    {"start tile of /t", "/t house", "", "", "house.tsl", "HOUSE.tsl"},
    {"overlay tool", "/t start", "", "move 210 173\ndown left\nup left\ntype house\nkey Enter\n",
     "house.tsl", "house.tsl"},
    {"reference tile", "/t start", "", "move 190 183\ndown left\nup left\ntype house\nkey Enter\n",
     "house.tsl", "house.tsl"},
};

struct FaultCase {
  FaultPlan plan;
  int error_number;
};

std::vector<FaultCase> WriteFaults(const std::string& target) {
  return {{{Fault::kRefusedOpen, target, 0}, device::kPermissionDenied},
          {{Fault::kRefusedRename, target, 0}, device::kPermissionDenied},
          {{Fault::kDiskFull, target, 0}, device::kDiskFull},
          {{Fault::kDiskFull, target, 50}, device::kDiskFull},
          {{Fault::kDirectory, target, 0}, device::kPathFileAccessError},
          {{Fault::kOutOfMemory, target, 0}, device::kOutOfMemory}};
}

std::vector<FaultCase> ReadFaults(const std::string& target) {
  return {{{Fault::kRefusedOpen, target, 0}, device::kPermissionDenied},
          {{Fault::kReadFailsHalfway, target, 0}, device::kPathFileAccessError},
          {{Fault::kReadFailsHalfway, target, 7}, device::kPathFileAccessError},
          {{Fault::kReadFailsHalfway, target, 50}, device::kPathFileAccessError},
          {{Fault::kDirectory, target, 0}, device::kPathFileAccessError},
          {{Fault::kOutOfMemory, target, 0}, device::kOutOfMemory},
          {{Fault::kOutOfMemory, target, 7}, device::kOutOfMemory}};
}

// What a case saw; the test checks it against what was there before.
struct Outcome {
  int status = -1;
  size_t steps_left = 0;
  int injected = 0;
  std::vector<uint8_t> box;
  std::vector<uint8_t> screen;
  std::vector<uint8_t> preview;
  int16_t width = 0, height = 0;
  int show_count = 0;
  int hide_depth = 0;
  int hidden_reads = 0;  // mouse reads while the pointer was hidden
  Snapshot files;
};

void WriteStartFiles(const ScratchDir& dir) {
  dir.Write("start.tsl", TileFile(14, 9, 3));
  dir.Write("house.tsl", TileFile(12, 10, 100));
  dir.Write("game.bas", std::string_view("PRINT \"my game\"\r\n"));
}

// Runs the program's main loop on what the script holds until the script is used up.
int RunMainLoop(TestProgram& t) {
  try {
    shell::MainLoop(t.program);
  } catch (const platform::ProgramExit& exit) {
    return exit.status;
  }
}

Outcome Observe(TestProgram& t, FaultyFiles& files, int status, int hidden_reads) {
  Outcome out;
  out.hidden_reads = hidden_reads;
  out.status = status;
  out.steps_left = t.host.steps_left();
  out.injected = files.injected();
  if (std::filesystem::exists("box.bin")) {
    out.box = DumpedBox("box.bin");
    std::filesystem::remove("box.bin");
  }
  out.screen = t.Screen();
  out.preview = Preview(t);
  out.width = t.ed.TileWidth;
  out.height = t.ed.TileHeight;
  out.show_count = t.host.mouse().show_count();
  out.hide_depth = t.tk.PointerHideDepth;
  out.files = SnapshotTree(std::filesystem::current_path());
  return out;
}

class FaultInjectionTest : public ::testing::Test {
 protected:
  static void TearDownTestSuite() {
    std::cout << "[ faults   ] " << injected_ << " faults injected in " << cases_ << " cases, "
              << survived_ << " survived\n";
  }

  // Runs one place with one fault and checks everything the program must keep.
  void RunCase(const Place& place, const FaultCase& fault) {
    SCOPED_TRACE(std::string(place.name) + " with " + FaultName(fault.plan.fault) + " after " +
                 std::to_string(fault.plan.after_bytes) + " bytes");
    const std::vector<uint8_t> expected_box = ExpectedBox(fault.error_number, place.shown);
    const int failures_before = Failures();
    ScratchDir dir;
    WriteStartFiles(dir);
    auto owned = std::make_unique<FaultyFiles>(platform::DefaultDataDirectories());
    FaultyFiles& files = *owned;
    TestProgram t(std::move(owned), place.setup, place.command_line);
    // The box waits for the user's answer: the pointer must be visible whenever it reads.
    int hidden_reads = 0;
    t.host.before_poll = [&](bool mouse) {
      hidden_reads += mouse && t.host.mouse().show_count() != 0;
    };

    Outcome before;
    int status = 0;
    if (place.setup.empty() && place.action.empty()) {
      // The fault hits start-up itself: the program before it is one whose tile is missing.
      before = Baseline(place);
      files.Arm(fault.plan);
      before.files = SnapshotTree(dir.path());
      t.Script(kCloseBox);
      status = shell::Run(t.program);
    } else {
      ASSERT_EQ(shell::Run(t.program), 0) << "the setup did not run through";
      files.Arm(fault.plan);
      before = Observe(t, files, 0, 0);
      t.Script(place.action + kCloseBox);
      status = RunMainLoop(t);
    }
    const Outcome after = Observe(t, files, status, hidden_reads);

    ++cases_;
    injected_ += after.injected;
    EXPECT_GT(after.injected, 0) << "the fault never hit";
    EXPECT_EQ(after.status, 0);
    EXPECT_EQ(after.steps_left, 0u) << "the program stopped somewhere the script did not expect";
    EXPECT_TRUE(after.box == expected_box)
        << "expected error " << fault.error_number << " for " << place.shown << ", but "
        << WhatTheBoxSaid(after.box, place.shown);
    EXPECT_EQ(after.preview, before.preview);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    EXPECT_EQ(after.screen, before.screen);
    EXPECT_EQ(after.hidden_reads, 0) << "the mouse was read with the pointer hidden";
    EXPECT_EQ(after.show_count, 0);
    EXPECT_EQ(after.hide_depth, 0);
    EXPECT_EQ(after.files, before.files) << "a file on disk changed";
    if (Failures() == failures_before) ++survived_;
  }

  static int Failures() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
  }

  // The state a start-up without the tile leaves.
  Outcome Baseline(const Place& place) {
    ScratchDir dir;
    WriteStartFiles(dir);
    std::filesystem::remove(place.target);
    auto owned = std::make_unique<FaultyFiles>(platform::DefaultDataDirectories());
    FaultyFiles& files = *owned;
    TestProgram t(std::move(owned), kCloseBox, place.command_line);
    const int status = shell::Run(t.program);
    EXPECT_EQ(status, 0);
    return Observe(t, files, status, 0);
  }

  static inline int cases_ = 0;
  static inline int injected_ = 0;
  static inline int survived_ = 0;
};

TEST_F(FaultInjectionTest, EveryPlaceThatWritesSurvivesEveryWriteFault) {
  for (const Place& place : kWritePlaces) {
    std::vector<FaultCase> faults = WriteFaults(place.target);
    // The Progger reads the user's file before it writes it.
    if (place.target.ends_with(".bas")) {
      faults.push_back({{Fault::kReadFailsHalfway, place.target, 5}, device::kPathFileAccessError});
    }
    for (const FaultCase& fault : faults) RunCase(place, fault);
  }
}

TEST_F(FaultInjectionTest, EveryPlaceThatReadsSurvivesEveryReadFault) {
  for (const Place& place : kReadPlaces) {
    for (const FaultCase& fault : ReadFaults(place.target)) RunCase(place, fault);
  }
}

}  // namespace
}  // namespace tesselo::testing
