// The built tsl program: its data directory is the one beside it, and its exit status and
// streams are the command's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/harness.h"
#include "tsl/png_codec.h"
#include "tsl_fixture.h"

namespace tesselo::tsl::test {
namespace {

// Runs the built program as a child process and checks what a shell would see: exit status,
// standard output and standard error. RunTslProcess forks, points the child's streams at temporary
// files, polls until the child ends or the deadline passes, and then collects the text through
// Contents. Both parameterised suites take their command lines from OutputCase. The commands name
// files relative to the current directory, which the child inherits, so a ScratchDir has to exist
// before the run.
struct ProcessRun {
  int status = -1;
  std::string out, err;
};

// Rewinds first because the child wrote through a duplicate of this descriptor and left the shared
// offset at the end. It also closes the file, so a stream can be collected once.
std::string Contents(std::FILE* file) {
  std::string text;
  std::rewind(file);
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

// Runs tsl; its standard output goes to `out_path` when one is given. A run that has not ended
// by the deadline is killed and reported with status -1.
ProcessRun RunTslProcess(std::vector<std::string> args, const std::string& out_path = "") {
  // Files rather than pipes: the parent reads only after the child has ended, and a child filling
  // a pipe nobody reads would block until the deadline.
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const pid_t pid = fork();
  if (pid == 0) {
    if (out_path.empty()) {
      dup2(fileno(out), 1);
    } else {
      // Opened without O_CREAT, so the path must exist; 126 tells that failure from 127, a failed
      // execv.
      const int fd = open(out_path.c_str(), O_WRONLY);
      if (fd < 0) _exit(126);
      dup2(fd, 1);
    }
    dup2(fileno(err), 2);
    unsetenv("TESSELO_DATA");
    std::string exe = TSL_EXE;
    std::vector<char*> argv = {exe.data()};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and stdio buffers copied from the
    // parent, which would otherwise run and be flushed twice.
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int wstatus = 0;
  bool hung = false;
  while (waitpid(pid, &wstatus, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      hung = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ProcessRun run;
  // The hung case comes first, as wstatus then holds the SIGKILL. A death by signal 11 gives 139,
  // while -1 lies outside the 0 to 255 of an exit status.
  run.status = hung ? -1 : WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  run.out = Contents(out);
  run.err = Contents(err);
  return run;
}

TEST(TslProcessTest, FindsTheShippedFilesBesideIt) {
  testing::ScratchDir dir;
  ProcessRun run = RunTslProcess({"png", "soon.tsl", "-o", "soon.png", "--scale", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  const Picture picture = DecodePng(dir.Read("soon.png"), "soon.png", 32);
  EXPECT_EQ(picture.width, 32);
  EXPECT_EQ(picture.height, 32);

  run = RunTslProcess({"info", "soon.tsl", "soon.png"});
  EXPECT_EQ(run.status, 1);
  // 16 x 16 is 256 pixels, and 11 more bytes of file make 267.
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "soon.tsl: 16 x 16, 267 bytes, valid tile file");
  EXPECT_NE(run.out.find("soon.png: "), std::string::npos);

  run = RunTslProcess({"import"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("Try 'tsl import --help'."), std::string::npos) << run.err;
}

struct OutputCase {
  std::string what;
  std::vector<std::string> args;
};

void PrintTo(const OutputCase& c, std::ostream* os) {
  *os << c.what;
}

class FullOutputTest : public ::testing::TestWithParam<OutputCase> {};

// Standard output on a full disk: the command fails and says so.
TEST_P(FullOutputTest, FailsWithAMessage) {
  testing::ScratchDir dir;
  dir.Write("t.tsl", TileFileBytes(2, 2, {1, 2, 3, 4}));
  // /dev/full opens normally and fails each write with ENOSPC; short output can sit in a buffer,
  // so the error may appear only at the flush.
  const ProcessRun run = RunTslProcess(GetParam().args, "/dev/full");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tsl: standard output: cannot write\n");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FullOutputTest,
    ::testing::Values(OutputCase{"info", {"info", "soon.tsl"}}, OutputCase{"help", {"--help"}},
                      OutputCase{"bas", {"bas", "t.tsl"}}, OutputCase{"palette", {"palette"}}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return info.param.what; });

class SpecialFileTest : public ::testing::TestWithParam<OutputCase> {};

// A FIFO named like an input, with a writer that never writes, is refused at once instead of
// read for ever; so is a directory.
TEST_P(SpecialFileTest, IsRefusedAtOnceNamingIt) {
  testing::ScratchDir dir;
  dir.Write("t.tsl", TileFileBytes(2, 2, {1, 2, 3, 4}));
  dir.Write("t.png", EncodeRgbPng(2, 2, std::vector<uint8_t>(12, 1)));
  for (const char* name : {"fifo.tsl", "fifo.png", "fifo.pal"}) {
    ASSERT_EQ(mkfifo(name, 0600), 0) << name;
  }
  // Held open for writing and reading (so opening it never waits), and never written.
  std::vector<int> held;
  for (const char* name : {"fifo.tsl", "fifo.png", "fifo.pal"}) held.push_back(open(name, O_RDWR));
  std::filesystem::create_directory("dir.tsl");
  const ProcessRun run = RunTslProcess(GetParam().args);
  // Closed before the first assertion that follows, since a failing ASSERT returns at once and
  // would leave the descriptors open.
  for (int fd : held) close(fd);
  ASSERT_NE(run.status, -1) << "still running at the deadline";
  EXPECT_EQ(run.status, 1);
  // Each row keeps the refused file as its last argument, which is why import puts -o first.
  const std::string& named = GetParam().args.back();
  EXPECT_EQ(run.err.rfind("tsl: " + named + ": ", 0), 0u) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SpecialFileTest,
    ::testing::Values(OutputCase{"info_fifo", {"info", "fifo.tsl"}},
                      OutputCase{"info_directory", {"info", "dir.tsl"}},
                      OutputCase{"png_fifo", {"png", "fifo.tsl"}},
                      OutputCase{"png_palette_fifo", {"png", "t.tsl", "--palette", "fifo.pal"}},
                      OutputCase{"import_fifo", {"import", "-o", "x.tsl", "fifo.png"}},
                      OutputCase{"slice_fifo", {"slice", "--size", "2x2", "fifo.png"}},
                      OutputCase{"bas_fifo", {"bas", "t.tsl", "fifo.tsl"}},
                      OutputCase{"sheet_fifo", {"sheet", "s.png", "fifo.tsl"}},
                      OutputCase{"palette_fifo", {"palette", "--palette", "fifo.pal"}}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return info.param.what; });

}  // namespace
}  // namespace tesselo::tsl::test
