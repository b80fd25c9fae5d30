// The Progger: the text it appends, the names it accepts, and the failures it survives.
#include "progger/progger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "support/harness.h"
#include "toolkit/boxes.h"

namespace tesselo {
namespace {

// The procedure as the user's QBasic program gets it, each line ended by CR LF.
std::string ExpectedText(const std::string& tile_file) {
  // The text is spelled out here rather than built from ProggerLines, so a change there shows as a
  // difference. Each palette entry takes four bytes and three are sent: for c = 255 the PEEKs read
  // offsets 1020 to 1022, inside the 1026 bytes of an integer array DIM Pal(512).
  return "SUB SetupPalette\r\n"
         "\r\n"
         "' You probably want DEFINT A-Z in your program.\r\n"
         "' Add this to your dims: DIM Pal(512)\r\n"
         "' Make sure tesselo.pal is in the directory,\r\n"
         "' Then CALL SetupPalette.\r\n"
         "' To Load a tile:\r\n"
         "' DEF SEG = VARSEG(Array(0)): BLOAD \"" +
         tile_file +
         "\", VARPTR(Array(0))\r\n"
         "' Important! Make sure that you DIM Array(201)!\r\n"
         "\r\n"
         "DEF SEG = VARSEG(Pal(0))\r\n"
         "BLOAD \"tesselo.pal\", 0\r\n"
         "i = 0\r\n"
         "FOR c = 0 TO 255\r\n"
         " OUT &H3C8, C\r\n"
         " OUT &H3C9, PEEK(i)\r\n"
         " OUT &H3C9, PEEK(i + 1)\r\n"
         " OUT &H3C9, PEEK(i + 2)\r\n"
         " i = i + 4\r\n"
         "NEXT c\r\n"
         "DEF SEG\r\n"
         "\r\n"
         "END SUB\r\n";
}

// Copies by range, so zero bytes and Ctrl-Z stay in the string and a comparison covers the whole
// file.
std::string Text(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A program with font and mouse on a screen of its own, running the Progger on `script`.
class ProggerTest : public ::testing::Test {
 protected:
  ProggerTest() {
    // Members are built in declaration order before this body runs, so `dir` already exists when
    // `t` starts and outlives it at the end.
    t.EnterGraphicsWithFontAndMouse();
    // Something under the dialog, so that restoring it shows.
    for (int i = 0; i < platform::kScreenBytes; ++i) {
      // The values run from 0 to 250 and repeat every 251 bytes, which does not divide the
      // 320-pixel row. The pixel directly below another differs by 232 modulo 251, so a rectangle
      // put back one row off is noticed.
      t.m.video.pixels[i] = static_cast<uint8_t>(i * 7 % 251);
    }
    before = t.Screen();
  }

  // Returns normally when the Progger comes back. If the script is used up while the dialog still
  // waits, ProgramExit arrives instead and is only recorded, so a test has to look at
  // `ended_inside` to tell the two apart.
  void Run(std::string_view script, const std::string& tile_file = "house.tsl") {
    t.Script(script);
    try {
      progger::RunProgger(t.tk, tile_file);
    } catch (const platform::ProgramExit&) {
      ended_inside = true;
    }
  }

  testing::ScratchDir dir;
  testing::TestProgram t;
  std::vector<uint8_t> before;
  // Set by Run and not cleared again, so after two runs it tells whether either of them ended
  // inside.
  bool ended_inside = false;
};

TEST_F(ProggerTest, CreatesTheFileWithExactlyTheProcedure) {
  Run("type game\nkey Enter");
  ASSERT_FALSE(ended_inside);
  ASSERT_TRUE(dir.Exists("game.bas"));
  EXPECT_EQ(Text(dir.Read("game.bas")), ExpectedText("house.tsl"));
  // Comparing the whole screen shows that closing the dialog put back what was under it.
  EXPECT_EQ(t.Screen(), before);
}

// The peak of the process's resident memory since ResetPeakMemory, in kB.
long PeakMemoryKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The label is six characters long; stol skips the blanks after it and stops at the unit.
    // Without the file or the line the result is -1.
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

bool ResetPeakMemory() {
  // Writing 5 to clear_refs makes Linux lower the recorded peak to the present resident size.
  // Otherwise an earlier, larger peak would hide what the run adds.
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  // The stream buffers the digit, so a refusal by the kernel becomes visible in good() only after
  // the flush. A failed open also gives false.
  clear.flush();
  return clear.good();
}

// However large the user's program, appending to it takes little memory: the old text is
// copied piece by piece, never held whole.
TEST_F(ProggerTest, AppendsToAHugeFileInLittleMemory) {
  // The file is 49152 kB and the allowed growth 16384 kB, a third of it, so reading the whole file
  // into memory would break the bound.
  constexpr uintmax_t kSize = uintmax_t{48} << 20;
  constexpr long kBoundKb = 16 << 10;
  const std::string head = "PRINT \"my game\"\r\n";
  dir.Write("game.bas", head);
  // The rest is a hole: the disk holds nothing for it until the copy is written.
  std::filesystem::resize_file("game.bas", kSize);
  // The skip also leaves the test body, so the costly run is not made where its peak could not be
  // measured.
  if (!ResetPeakMemory()) GTEST_SKIP() << "the peak of resident memory cannot be reset here";
  const long start = PeakMemoryKb();
  Run("type game\nkey Enter");
  const long peak = PeakMemoryKb();
  ASSERT_FALSE(ended_inside);
  EXPECT_LT(peak - start, kBoundKb) << "memory grew from " << start << " kB to " << peak << " kB";

  const std::string text = ExpectedText("house.tsl");
  // The sizes add up with nothing dropped: the zeros at the end of the old file are text, unlike a
  // closing Ctrl-Z.
  ASSERT_EQ(std::filesystem::file_size("game.bas"), static_cast<uintmax_t>(kSize) + text.size());
  std::ifstream file("game.bas", std::ios::binary);
  std::string start_bytes(head.size(), '\0');
  file.read(start_bytes.data(), static_cast<std::streamsize>(start_bytes.size()));
  EXPECT_EQ(start_bytes, head);
  // Starts at the last old byte and reads one byte more than the procedure, so the seam is checked
  // too: one zero, then the first letter of SUB with nothing between.
  file.seekg(kSize - 1);
  std::string end_bytes(text.size() + 1, '\0');
  file.read(end_bytes.data(), static_cast<std::streamsize>(end_bytes.size()));
  EXPECT_EQ(end_bytes, std::string(1, '\0') + text);
  EXPECT_EQ(t.Screen(), before);
}

struct ExistingFile {
  const char* name;
  std::string old_text;
  std::string kept;   // what stays in front of the procedure
  // Empty in each case below, so the file must end with the END SUB line even where the old one
  // had marks to drop.
  std::string after;  // old bytes beyond the procedure, not cut off
};

// GoogleTest finds this overload through the type's namespace and prints the name in place of the
// raw bytes.
void PrintTo(const ExistingFile& c, std::ostream* os) {
  *os << c.name;
}

class AppendingTo : public ProggerTest, public ::testing::WithParamInterface<ExistingFile> {};

TEST_P(AppendingTo, AnExistingFileKeepsItsTextInFront) {
  const ExistingFile& c = GetParam();
  dir.Write("game.bas", c.old_text);
  Run("type game\nkey Enter");
  EXPECT_EQ(Text(dir.Read("game.bas")), c.kept + ExpectedText("house.tsl") + c.after);
}

const std::string kProgram = "PRINT \"HI\"\r\nEND\r\n";
const std::string kLong(200, 'x');
const std::string kArrowProgram =
    "SUB Intro\r\nPRINT \"Press \x1a to go on\"\r\nSLEEP\r\nEND SUB\r\n";

// Only the unbroken run of Ctrl-Z at the very end goes: 17 bytes of program and three marks keep
// 17. In `kProgram + "\x1a" + "ab\x1a"` the last mark goes and the earlier one stays, because text
// follows it. The literals are split there because a and b are hex digits and would join the
// escape.
INSTANTIATE_TEST_SUITE_P(
    Files, AppendingTo,
    ::testing::Values(ExistingFile{"NoCtrlZ", kProgram, kProgram, ""},
                      ExistingFile{"CtrlZAtTheEnd", kProgram + "\x1a", kProgram, ""},
                      ExistingFile{"RunOfCtrlZAtTheEnd", kProgram + "\x1a\x1a\x1a", kProgram, ""},
                      // A Ctrl-Z with other bytes after it is text: a CP437 arrow in a string.
                      ExistingFile{"ArrowInTheLastLines", kArrowProgram, kArrowProgram, ""},
                      ExistingFile{"ArrowThenTheMark", kArrowProgram + "\x1a", kArrowProgram, ""},
                      ExistingFile{"CtrlZOnlyBeforeTheLastByte", kProgram + "\x1a" + "ab\x1a",
                                   kProgram + "\x1a" + "ab", ""},
                      ExistingFile{"CtrlZFarBack", "\x1a" + kLong, "\x1a" + kLong, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProggerTest, RunningTwiceAppendsTwoCopies) {
  Run("type game\nkey Enter");
  Run("type game\nkey Enter");
  // The first copy ends in CR LF without a Ctrl-Z, so the second follows directly, with no
  // separator and no check that the SUB is already there.
  EXPECT_EQ(Text(dir.Read("game.bas")), ExpectedText("house.tsl") + ExpectedText("house.tsl"));
}

TEST_F(ProggerTest, NamesTheTileFileItIsGiven) {
  Run("type g\nkey Enter", "Sprite.tsl");
  // The typed name picks the program file, while the tile name only goes into the text, its
  // capitals kept.
  EXPECT_EQ(Text(dir.Read("g.bas")), ExpectedText("Sprite.tsl"));
}

struct NameCase {
  // Script lines, including the key that ends the entry, so one case can leave with Esc and
  // another press Enter on an empty field.
  const char* typed;
  const char* file;  // "" when nothing may be written
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << "\"" << c.typed << "\"";
}

class Names : public ProggerTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(Names, BecomeTheBasFile) {
  Run(std::string(GetParam().typed) + "\nwait 1");
  ASSERT_FALSE(ended_inside) << "the entry field never returned";
  const std::string file = GetParam().file;
  std::vector<std::string> expected;
  if (!file.empty()) expected.push_back(file);
  // The whole listing is compared, so a stray file under another name fails as well; with no
  // expected file the directory must still be empty.
  EXPECT_EQ(dir.List(), expected);
  if (!file.empty()) {
    EXPECT_EQ(Text(dir.Read(file)), ExpectedText("house.tsl"));
  }
  EXPECT_EQ(t.Screen(), before);
}

// An extension is replaced by .bas and the stem is cut to eight characters, so abcdefghij gives
// abcdefgh.bas. Capitals stay as typed.
INSTANTIATE_TEST_SUITE_P(Typed, Names,
                         ::testing::Values(NameCase{"type game.bas\nkey Enter", "game.bas"},
                                           NameCase{"type game.txt\nkey Enter", "game.bas"},
                                           NameCase{"type abcdefgh\nkey Enter", "abcdefgh.bas"},
                                           NameCase{"type abcdefghij\nkey Enter", "abcdefgh.bas"},
                                           NameCase{"type Game\nkey Enter", "Game.bas"},
                                           NameCase{"type game\nkey Esc", ""},
                                           NameCase{"key Enter", ""}));

TEST_F(ProggerTest, TheDialogIsUpWhileTheNameIsTyped) {
  // No key closes the entry, so the script runs out inside it and the dialog is still on the
  // screen for the pixel checks.
  Run("type ab");
  ASSERT_TRUE(ended_inside);
  EXPECT_EQ(t.Pixel(45, 45), 54);    // the raised box's face
  EXPECT_EQ(t.Pixel(40, 100), 60);   // its light left edge
  EXPECT_EQ(t.Pixel(280, 100), 51);  // its dark right edge
  EXPECT_EQ(t.Pixel(130, 140), 51);  // the sunken entry well
  EXPECT_EQ(t.Pixel(180, 140), 60);
  // A pixel lies at y * 320 + x, here 32035, where the pattern holds 102, a value none of the box
  // colours checked above has.
  EXPECT_EQ(t.Pixel(35, 100), before[100 * 320 + 35]);  // nothing outside it
  EXPECT_EQ(t.Pixel(285, 100), before[100 * 320 + 285]);
}

// A write that fails shows its error over the restored screen and leaves the disk as it was.
struct FailingWrite {
  const char* name;
  const char* typed;
  std::function<void(const testing::ScratchDir&)> prepare;
  const char* message;
  // The name as the box shows it: refused names appear as typed, while game has already become
  // game.bas.
  const char* file;
};

void PrintTo(const FailingWrite& c, std::ostream* os) {
  *os << c.name;
}

class FailingWrites : public ::testing::TestWithParam<FailingWrite> {};

TEST_P(FailingWrites, ShowAnErrorBoxAndTheProgramGoesOn) {
  const FailingWrite& c = GetParam();
  testing::ScratchDir dir;
  c.prepare(dir);
  // GTEST_SKIP inside `prepare` only leaves that lambda, so the skip has to be noticed here to end
  // the test.
  if (IsSkipped()) return;
  // Taken after `prepare`, so the obstacle itself counts as something that must still be there.
  const std::vector<std::string> files_before = dir.List();

  // What the error box looks like over the plain screen, drawn by a second program.
  std::vector<uint8_t> expected_box;
  {
    testing::TestProgram ref("dump ref.dump\nkey Esc\nwait 2");
    ref.EnterGraphicsWithFontAndMouse();
    toolkit::ShowErrorBox(ref.tk, c.message, c.file);
    expected_box = dir.Read("ref.dump");
    // Both dumps land in the scratch directory and are removed, or the listing at the end would
    // differ from the first.
    std::filesystem::remove(dir.path() / "ref.dump");
  }

  // The dump is taken while the error box waits and Esc then closes it. Comparing it with the
  // reference shows that the name dialog was gone before the box was drawn.
  testing::TestProgram t(std::string(c.typed) + "\nkey Enter\ndump box.dump\nkey Esc\nwait 2");
  t.EnterGraphicsWithFontAndMouse();
  const std::vector<uint8_t> before = t.Screen();
  ASSERT_NO_THROW(progger::RunProgger(t.tk, "house.tsl"));
  EXPECT_EQ(dir.Read("box.dump"), expected_box);
  std::filesystem::remove(dir.path() / "box.dump");

  EXPECT_EQ(t.Screen(), before);
  EXPECT_EQ(dir.List(), files_before);
  // A failed write must give its file number back, or later runs would find fewer free.
  for (int n = 1; n <= 255; ++n) {
    ASSERT_EQ(t.m.files[n].mode, device::NumberedFile::Mode::kClosed) << "file " << n;
  }
  // Still usable: the next run of the Progger writes its file.
  t.Script("type ok\nkey Enter");
  // A different name from the blocked ones, so this run meets no obstacle and has to succeed.
  progger::RunProgger(t.tk, "house.tsl");
  EXPECT_EQ(Text(dir.Read("ok.bas")), ExpectedText("house.tsl"));
}

// Device names are refused in either case and with an extension too, and a path is refused even
// though its directory exists. Something other than a regular file under the right name gives the
// access error instead.
INSTANTIATE_TEST_SUITE_P(
    Causes, FailingWrites,
    ::testing::Values(
        FailingWrite{
            "DirectoryInTheWay", "type game",
            [](const auto& d) { std::filesystem::create_directory(d.path() / "game.bas"); },
            "Path/File access error", "game.bas"},
        FailingWrite{"OnlyAnExtension", "type .bas", [](const auto&) {}, "Bad file name", ".bas"},
        FailingWrite{"DeviceName", "type CON", [](const auto&) {}, "Bad file name", "CON"},
        FailingWrite{"DeviceNameWithExtension", "type lpt1.bas", [](const auto&) {},
                     "Bad file name", "lpt1.bas"},
        FailingWrite{"ConsoleInput", "type CONIN$", [](const auto&) {}, "Bad file name", "CONIN$"},
        FailingWrite{"ConsoleOutput", "type conout$", [](const auto&) {}, "Bad file name",
                     "conout$"},
        FailingWrite{"Clock", "type CLOCK$", [](const auto&) {}, "Bad file name", "CLOCK$"},
        FailingWrite{"DirectoryInTheName", "type sub/x",
                     [](const auto& d) { std::filesystem::create_directory(d.path() / "sub"); },
                     "Bad file name", "sub/x"},
        FailingWrite{"FifoInTheWay", "type game",
                     [](const auto& d) {
                       // Opening a FIFO for reading normally blocks until a writer comes, so a
                       // program that simply opened it would hang here.
                       if (!testing::MakeFifo(d.path() / "game.bas"))
                         GTEST_SKIP() << "no FIFOs here";
                     },
                     "Path/File access error", "game.bas"},
        FailingWrite{"LinkToDevZero", "type game",
                     [](const auto& d) {
                       // A device like /dev/zero has no end of file, so copying the old text until
                       // its end would not finish.
                       if (!testing::MakeLinkToDevice(d.path() / "game.bas")) {
                         GTEST_SKIP() << "no links to devices here";
                       }
                     },
                     "Path/File access error", "game.bas"}),
    [](const auto& info) { return std::string(info.param.name); });

// What a QBasic compiler would check first, on the generated procedure itself.
TEST(ProggerLines, FormOneBalancedQBasicProcedure) {
  const std::vector<std::string> lines = progger::ProggerLines("my tile.tsl");
  ASSERT_EQ(lines.size(), 23u);
  // QBasic ignores case, so FOR c and NEXT C must match. The unsigned char parameter keeps bytes
  // above 127 from reaching toupper as negative values, which is undefined.
  auto upper = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
  };
  int subs = 0, fors = 0, def_segs_open = 0;
  std::vector<std::string> loop_vars;
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "line " << i + 1 << ": " << lines[i]);
    const std::string line = upper(lines[i]);
    // The lines carry no endings of their own, and a Ctrl-Z inside one could be taken for the end
    // of the program.
    EXPECT_EQ(line.find_first_of("\r\n\x1a"), std::string::npos);
    EXPECT_EQ(std::count(line.begin(), line.end(), '"') % 2, 0);
    EXPECT_EQ(std::count(line.begin(), line.end(), '('), std::count(line.begin(), line.end(), ')'));
    if (line.starts_with("'") || line.empty()) continue;
    const std::string code = line.substr(line.find_first_not_of(' '));
    if (code.starts_with("SUB ")) {
      EXPECT_EQ(subs, 0) << "nested SUB";
      ++subs;
    } else if (code == "END SUB") {
      EXPECT_EQ(subs, 1);
      EXPECT_EQ(fors, 0) << "FOR open at END SUB";
      EXPECT_EQ(def_segs_open, 0) << "DEF SEG left on another segment";
      --subs;
      EXPECT_EQ(i, lines.size() - 1) << "text after END SUB";
    } else if (code.starts_with("FOR ")) {
      ++fors;
      // Takes the word after FOR: in FOR C = 0 TO 255 the next blank is at index 5, so one
      // character, C, is kept for its NEXT.
      loop_vars.push_back(code.substr(4, code.find(' ', 4) - 4));
    } else if (code.starts_with("NEXT")) {
      ASSERT_FALSE(loop_vars.empty()) << "NEXT without FOR";
      EXPECT_EQ(code, "NEXT " + loop_vars.back());
      loop_vars.pop_back();
      --fors;
    } else if (code.starts_with("DEF SEG =")) {
      // Tested before the bare DEF SEG, which sets the segment back to BASIC's own. Each one
      // opened must be closed before END SUB.
      ++def_segs_open;
    } else if (code == "DEF SEG") {
      EXPECT_EQ(def_segs_open, 1);
      --def_segs_open;
    } else {
      // Everything else inside the procedure runs within it.
      EXPECT_EQ(subs, 1) << "statement outside the SUB";
    }
  }
  EXPECT_EQ(subs, 0);
  EXPECT_EQ(lines.front(), "SUB SetupPalette");
  // The eighth line is the loading hint; a blank in the tile name must stay inside the quotes.
  EXPECT_NE(lines[7].find("BLOAD \"my tile.tsl\","), std::string::npos);
}

}  // namespace
}  // namespace tesselo
