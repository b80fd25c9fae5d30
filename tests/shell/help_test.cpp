// The help switch: answered on the console before anything else, and only when it stands alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_host.h"
#include "shell/program.h"
#include "shell/shell_test_support.h"
#include "support/harness.h"

namespace tesselo {
namespace {

// The tests run the program on different command tails and check whether it answers with the help
// text or starts up. Most runs stay inside the test process, where IsolatedProgram captures both
// output streams and leaves the machine state open to inspection; the HelpProcess tests start a
// real process and see just its status and output. ExpectedHelp, framed by Rule at both ends, is
// the text they are compared with byte for byte.
std::string Rule() {
  std::string rule;
  // This character takes three bytes in UTF-8, so a rule of 80 columns is 240 bytes, plus the line
  // feed.
  for (int i = 0; i < 80; ++i) rule += "\u2550";
  return rule + "\n";
}

// What the console shows: the rules in UTF-8, no colour codes since it is no terminal.
std::string ExpectedHelp() {
  return Rule() +
         "Syntax: tesselo [parameter] tilename[.tsl]\n"
         "Tesselo run-time options:\n"
         "\n"
         "   /?         Brings up this dialog\n"
         "   /tileed    Starts the tile editor automatically.\n"
         "   /t         Starts the tile editor automatically.\n"
         "   /progger   Starts the auto programmer automatically.\n"
         "\n"
         "Tesselo will automatically load a specified tile when tile editor is\n"
         "invoked with a run-time parameter. You do not need the .tsl, but you can.\n"
         "\n"
         "Have a nice day.\n" +
         Rule();
}

class HelpRequest : public ::testing::TestWithParam<const char*> {};

TEST_P(HelpRequest, PrintsTheHelpAndEndsWithoutTouchingFilesOrScreen) {
  testing::ScratchDir dir;
  shelltest::IsolatedProgram run(GetParam(), "");
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(run.Out(), ExpectedHelp());
  EXPECT_EQ(run.Err(), "");
  // The streamed part is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(run.files->names.empty()) << "first file asked for: " << run.files->names.front();
  EXPECT_FALSE(run.program.machine.graphics_mode);
  EXPECT_EQ(run.program.machine.text_colour, 7);
}

INSTANTIATE_TEST_SUITE_P(Spellings, HelpRequest, ::testing::Values("/?", "  /?", "/?   ", " /? "));

// Help that cannot be written (standard output on a full disk) is a failed run, and says so.
TEST(HelpOutput, ThatCannotBeWrittenEndsTheRunWithStatusOne) {
  // Opening this device works but writing to it fails. The help is short enough to wait in the
  // stream's buffer, so the error may not appear before a flush, and the program has to check that
  // too.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::FILE* err = testing::TemporaryFile();
  ASSERT_NE(err, nullptr);
  testing::ScratchDir dir;
  platform::HeadlessHost host(
      {}, std::make_unique<platform::HostFileSystem>(std::vector<std::filesystem::path>{}),
      std::make_unique<platform::Console>(full, err));
  shell::Program program(host, "/?");
  EXPECT_EQ(shell::Run(program), 1);
  std::fflush(err);
  std::rewind(err);
  std::string text;
  // The character is held in an int so that the end of the file stays distinct from a byte of 255.
  for (int c; (c = std::fgetc(err)) != EOF;) text += static_cast<char>(c);
  EXPECT_EQ(text, "tesselo: cannot write to standard output: No space left on device\n");
  std::fclose(err);
  std::fclose(full);
}

class NotAHelpRequest : public ::testing::TestWithParam<const char*> {};

TEST_P(NotAHelpRequest, StartsTheProgramInstead) {
  testing::ScratchDir dir;
  // Unlike the help runs, these get a directory to find the start-up files in, because they go on
  // to draw the screen.
  shelltest::IsolatedProgram run(GetParam(), "", {testing::BuildDir()});
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(run.Out(), "");
  EXPECT_TRUE(run.program.machine.graphics_mode);
}

INSTANTIATE_TEST_SUITE_P(Tails, NotAHelpRequest, ::testing::Values("/? x", "/?x", "?", "/ ?"));

TEST(HelpProcess, TheProgramPrintsTheHelpExactlyAndExitsZero) {
  testing::ScratchDir dir;
  const testing::ProcessResult result = testing::RunTesseloProcess({"/?"}, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, ExpectedHelp());
  EXPECT_EQ(result.err, "");
}

// The process counterpart of the tail "/? x", with the two words passed as separate arguments.
TEST(HelpProcess, AnotherWordAfterTheSwitchStartsTheProgram) {
  testing::ScratchDir dir;
  const testing::ProcessResult result = testing::RunTesseloProcess({"/?", "x"}, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace tesselo
