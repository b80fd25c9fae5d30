/*
 * Drives a HeadlessHost with small scripts and checks what each mouse read or key poll gets back.
 * MakeHost builds a host from script text, Call issues one mouse call, and ExitStatus turns the
 * ProgramExit thrown at the script's end into a status. A script moves on at a mouse read
 * (function 3) or a PollKey, so the number of these calls matters: one too many ends the run. A
 * trailing wait leaves room for further polls. The last group checks that button changes taken by
 * key polls still reach later mouse reads.
 */
#include "platform/headless/headless_host.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace tesselo::platform {
namespace {

std::unique_ptr<HeadlessHost> MakeHost(std::string_view script) {
  return std::make_unique<HeadlessHost>(
      ParseScript(script, "t"),
      std::make_unique<HostFileSystem>(std::vector<std::filesystem::path>{}),
      std::make_unique<Console>());
}

MouseRegisters Call(HeadlessHost& host, int16_t ax, int16_t cx = 0, int16_t dx = 0) {
  MouseRegisters regs{ax, 0, cx, dx};
  host.MouseCall(regs);
  return regs;
}

// The exit status a call ends the run with, or nothing when it returns.
template <class F>
std::optional<int> ExitStatus(F&& f) {
  try {
    f();
  } catch (const ProgramExit& e) {
    return e.status;
  }
  return std::nullopt;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct PollRow {
  std::string script;
  std::vector<int> x_per_poll;  // what each mouse read answers before the script runs out
};

void PrintTo(const PollRow& row, std::ostream* os) {
  *os << ::testing::PrintToString(row.script);
}

class ScriptPolls : public ::testing::TestWithParam<PollRow> {};

TEST_P(ScriptPolls, EachReadTakesOneStepThenTheRunEnds) {
  auto host = MakeHost(GetParam().script);
  // Function 0 resets the driver and takes no step, so the first read below still meets the
  // script's first step.
  Call(*host, 0);
  for (size_t i = 0; i < GetParam().x_per_poll.size(); ++i) {
    SCOPED_TRACE("poll " + std::to_string(i + 1));
    EXPECT_EQ(Call(*host, 3).cx, GetParam().x_per_poll[i]);
  }
  EXPECT_EQ(ExitStatus([&] { Call(*host, 3); }), 0);
}

// In "wait 3\nmove 10 20" three reads answer 320, where the reset left the pointer, and the fourth
// takes the move and answers 10. A wait of 0 costs no read.
INSTANTIATE_TEST_SUITE_P(Waits, ScriptPolls,
                         ::testing::Values(PollRow{"", {}}, PollRow{"move 10 20", {10}},
                                           PollRow{"wait 3\nmove 10 20", {320, 320, 320, 10}},
                                           PollRow{"wait 0\nmove 10 20", {10}},
                                           PollRow{"move 4 4\nwait 2\nmove 8 8", {4, 4, 4, 8}},
                                           PollRow{"move 4 4\nwait 1", {4, 4}}));

TEST(HeadlessHost, KeyIsAnsweredAtThePollThatTakesIt) {
  auto host = MakeHost("key Enter\nkey Up\nwait 1");
  EXPECT_EQ(host->PollKey(), "\r");
  // The length is given because the key starts with a zero byte, at which a plain literal would
  // stop.
  EXPECT_EQ(host->PollKey(), std::string("\0\x48", 2));
  EXPECT_EQ(host->PollKey(), "");
  EXPECT_EQ(ExitStatus([&] { host->PollKey(); }), 0);
}

TEST(HeadlessHost, KeyboardBufferDropsTheSixteenthKey) {
  // The mouse reads let the letters arrive while no key is taken, so p and q meet a full buffer.
  // The long wait keeps the script going through all 34 polls; the last two key polls find nothing
  // more.
  auto host = MakeHost("type abcdefghijklmnopq\nwait 100");
  for (int i = 0; i < 17; ++i) Call(*host, 3);
  std::string got;
  for (int i = 0; i < 17; ++i) got += host->PollKey();
  EXPECT_EQ(got, "abcdefghijklmno");
}

TEST(HeadlessHost, OnlyReadsAndKeyPollsTakeSteps) {
  auto host = MakeHost("move 1 1\nmove 2 2");
  Call(*host, 0);
  Call(*host, 2);
  Call(*host, 1);
  Call(*host, 7, 0, 640);
  Call(*host, 8, 0, 200);
  EXPECT_EQ(host->steps_left(), 2u);
  EXPECT_EQ(host->polls(), 0u);
  host->Wait(1000);
  EXPECT_EQ(host->steps_left(), 2u);
  EXPECT_EQ(Call(*host, 3).cx, 1);
  EXPECT_EQ(host->steps_left(), 1u);
  EXPECT_EQ(host->polls(), 1u);
}

TEST(HeadlessHost, ButtonsAndMovesReachTheDriver) {
  auto host = MakeHost("down left\ndown right\nup left\nmove 700 300\nmove -4 -4");
  // The limits must follow the reset, which would put back its own. With them 700 300 clamps to
  // 640 200, and -4 -4 to 0 0. Buttons are bits, 1 for left and 2 for right, so both held read as
  // 3.
  Call(*host, 0);
  Call(*host, 7, 0, 640);
  Call(*host, 8, 0, 200);
  EXPECT_EQ(Call(*host, 3).bx, 1);
  EXPECT_EQ(Call(*host, 3).bx, 3);
  EXPECT_EQ(Call(*host, 3).bx, 2);
  MouseRegisters far = Call(*host, 3);
  EXPECT_EQ(far.cx, 640);
  EXPECT_EQ(far.dx, 200);
  MouseRegisters near = Call(*host, 3);
  EXPECT_EQ(near.cx, 0);
  EXPECT_EQ(near.dx, 0);
}

TEST(HeadlessHost, NoMouseMakesTheResetFail) {
  auto host = MakeHost("nomouse\nwait 1");
  EXPECT_FALSE(host->mouse().present());
  EXPECT_EQ(Call(*host, 0).ax, 0);
  // nomouse is a setting for the whole run and not a step: the wait alone is left.
  EXPECT_EQ(host->steps_left(), 1u);
}

TEST(HeadlessHost, DumpRunsAtThePollThatReachesIt) {
  testing::ScratchDir dir;
  auto host = MakeHost("move 1 1\ndump a.bin\nmove 2 2\ndump b.bin");
  VideoMemory video;
  host->AttachVideo(&video);
  Call(*host, 3);
  EXPECT_FALSE(dir.Exists("a.bin")) << "written only when a poll reaches it";
  video.pixels[0] = 5;
  // This poll writes a.bin and goes on to the move in the same call, as a dump uses up no poll. So
  // a.bin holds the 5 set just before, while b.bin waits for the next poll and gets the 9.
  EXPECT_EQ(Call(*host, 3).cx, 2);
  video.pixels[0] = 9;
  // The script's last step is a dump: it is written, then the run ends.
  EXPECT_EQ(ExitStatus([&] { host->PollKey(); }), 0);
  std::vector<uint8_t> a = ReadAll("a.bin");
  std::vector<uint8_t> b = ReadAll("b.bin");
  ASSERT_EQ(a.size(), 64768u);
  ASSERT_EQ(b.size(), 64768u);
  EXPECT_EQ(a[0], 5);
  EXPECT_EQ(b[0], 9);
}

TEST(HeadlessHost, DumpWaitsForTheWaitBeforeIt) {
  testing::ScratchDir dir;
  auto host = MakeHost("wait 2\ndump a.bin\nwait 1");
  VideoMemory video;
  host->AttachVideo(&video);
  Call(*host, 3);
  Call(*host, 3);
  EXPECT_FALSE(dir.Exists("a.bin"));
  video.pixels[0] = 7;
  // The first two reads used up the wait; this third one reaches the dump, so the file holds the
  // 7.
  Call(*host, 3);
  EXPECT_EQ(ReadAll("a.bin").at(0), 7);
}

TEST(HeadlessHost, VirtualClockCountsPollsAndWaits) {
  auto host = MakeHost("wait 10");
  EXPECT_EQ(host->NowMilliseconds(), 0);
  host->PollKey();
  Call(*host, 3);
  // Each poll counts as one millisecond and Wait adds its argument, so two polls and Wait(500)
  // make 502. The script's own wait has polls to go but is already under way, so no step is left.
  EXPECT_EQ(host->NowMilliseconds(), 2);
  host->Wait(500);
  EXPECT_EQ(host->NowMilliseconds(), 502);
  EXPECT_EQ(host->steps_left(), 0u);
  EXPECT_EQ(host->polls(), 2u);
}

TEST(HeadlessHost, AppendAddsSteps) {
  auto host = MakeHost("move 1 1");
  // The first script has no line break at its end, yet the added text becomes a step of its own.
  // nomouse cannot be added once the host exists.
  host->Append("move 2 2\n");
  EXPECT_EQ(host->steps_left(), 2u);
  EXPECT_EQ(Call(*host, 3).cx, 1);
  EXPECT_EQ(Call(*host, 3).cx, 2);
  EXPECT_THROW(host->Append("nomouse"), ScriptError);
  EXPECT_THROW(host->Append("move"), ScriptError);
}

TEST(HeadlessHost, ScriptTextConstructorParsesAndNamesTheScript) {
  HeadlessHost host("move 7 8\nwait 1\n");
  EXPECT_EQ(host.steps_left(), 2u);
  try {
    HeadlessHost bad("wait 1\njump");
    ADD_FAILURE() << "no error";
  } catch (const ScriptError& e) {
    // With no name given, messages call it "script"; the 2 is the line of the bad step, counted
    // from 1.
    EXPECT_EQ(std::string(e.what()), "script:2: unknown step: jump");
  }
}

}  // namespace
}  // namespace tesselo::platform

namespace tesselo::platform {
namespace {

// How a script's pointer steps reach the mouse reads when key polls take some of them: 'k' is a
// key poll, 'm' a mouse read, whose answer is noted as "x:buttons".
struct HandOverRow {
  const char* name;
  const char* script;
  const char* polls;
  std::vector<std::string> reads;
};

void PrintTo(const HandOverRow& row, std::ostream* os) {
  *os << row.name;
}

class PointerHandOver : public ::testing::TestWithParam<HandOverRow> {};

TEST_P(PointerHandOver, EveryButtonChangeReachesAMouseReadInOrder) {
  const HandOverRow& row = GetParam();
  auto host = MakeHost(row.script);
  Call(*host, 0);
  std::vector<std::string> reads;
  for (const char* poll = row.polls; *poll != '\0'; ++poll) {
    if (*poll == 'k') {
      host->PollKey();
      continue;
    }
    const MouseRegisters regs = Call(*host, 3);
    reads.push_back(std::to_string(regs.cx) + ":" + std::to_string(regs.bx));
  }
  EXPECT_EQ(reads, row.reads);
}

// Each wait is long enough that the polls do not outrun the script. In ClickTakenByKeyPolls the
// first read takes the move, two key polls take the press and the release, and the next two reads
// still answer 10:1 and then 10:0. Plain moves are merged: three of them taken by key polls give
// one read of 30:0. A press holds its place, so in APressKeepsWhereItHappened 10:1 is answered
// before 30:1.
INSTANTIATE_TEST_SUITE_P(
    Scripts, PointerHandOver,
    ::testing::Values(HandOverRow{"ReadsAlone",
                                  "move 10 5\ndown left\nup left\nwait 1",
                                  "mmmm",
                                  {"10:0", "10:1", "10:0", "10:0"}},
                      HandOverRow{"ClickTakenByKeyPolls",
                                  "move 10 5\ndown left\nup left\nwait 3",
                                  "mkkmmm",
                                  {"10:0", "10:1", "10:0", "10:0"}},
                      HandOverRow{"PressTakenByAKeyPoll",
                                  "down left\nup left\nwait 2",
                                  "kmmm",
                                  {"320:1", "320:0", "320:0"}},
                      HandOverRow{"MovesNoReadSawArePassedOver",
                                  "move 10 5\nmove 20 5\nmove 30 5\nwait 1",
                                  "kkkm",
                                  {"30:0"}},
                      HandOverRow{"APressKeepsWhereItHappened",
                                  "move 10 5\ndown left\nmove 30 5\nwait 2",
                                  "kkkmm",
                                  {"10:1", "30:1"}},
                      HandOverRow{"BothButtons",
                                  "down right\ndown left\nup right\nup left\nwait 4",
                                  "kkkkmmmm",
                                  {"320:2", "320:3", "320:1", "320:0"}}),
    [](const ::testing::TestParamInfo<HandOverRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tesselo::platform
