// The built tsl program: its data directory is the one beside it, and its exit status and
// streams are the command's.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/harness.h"
#include "tsl/png_codec.h"

namespace tesselo::tsl::test {
namespace {

struct ProcessRun {
  int status = -1;
  std::string out, err;
};

std::string Contents(std::FILE* file) {
  std::string text;
  std::rewind(file);
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

ProcessRun RunTslProcess(std::vector<std::string> args) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fileno(out), 1);
    dup2(fileno(err), 2);
    unsetenv("TESSELO_DATA");
    std::string exe = TSL_EXE;
    std::vector<char*> argv = {exe.data()};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  ProcessRun run;
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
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
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "soon.tsl: 16 x 16, 267 bytes, valid tile file");
  EXPECT_NE(run.out.find("soon.png: "), std::string::npos);

  run = RunTslProcess({"import"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("Try 'tsl import --help'."), std::string::npos) << run.err;
}

}  // namespace
}  // namespace tesselo::tsl::test
