// The name rule every name for a file goes through.
#include "device/file_name.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tesselo::device {
namespace {

using Verdict = RuledName::Verdict;

// One name and what the rule makes of it. `text` says how the bytes of `given` are to be read:
// "\x82" is an e acute in code page 437 but no valid UTF-8. `name` stays in the encoding it was
// given in, while `file` is UTF-8 in both cases.
struct RuleCase {
  const char* label;
  std::string given;
  NameText text;
  Verdict verdict;
  std::string name;  // written back: trimmed and cut
  std::string file;  // on disk, "" when refused or empty
};

// GoogleTest finds this by argument lookup and shows the label in its reports instead of the raw
// bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << c.label;
}

class NameRuleTest : public ::testing::TestWithParam<RuleCase> {};

// `name` is compared for refused names too. "sub/x" comes back whole, but "../x" comes back empty,
// because the cut at the first dot leaves nothing of it.
TEST_P(NameRuleTest, TrimsCutsAppendsAndRefuses) {
  const RuleCase& c = GetParam();
  const RuledName ruled = ApplyNameRule(c.given, ".tsl", c.text);
  EXPECT_EQ(ruled.verdict, c.verdict);
  EXPECT_EQ(ruled.name, c.name);
  EXPECT_EQ(ruled.file, c.file);
  // The shown form of a refused name follows another rule, which ShownNameIsTheProgramsOwnText
  // checks.
  if (c.verdict == Verdict::kOk) {
    EXPECT_EQ(ruled.shown, c.name + ".tsl");
  }
}

constexpr NameText k437 = NameText::kCp437;
constexpr NameText kUtf8 = NameText::kUtf8;

// Nothing given and nothing left are different verdicts: "" and "   " are kNothing, but ".abc" is
// refused, since something was typed and the cut took all of it. The UTF-8 rows guard the
// decoding: C0 AF would be a '/' to a lax decoder, C2 85 is a control character in two bytes, and
// a lone C3 is a letter broken off. Well-formed letters pass only if code page 437 has them, as it
// has the u umlaut but not the o with a double acute.
INSTANTIATE_TEST_SUITE_P(
    Names, NameRuleTest,
    ::testing::Values(
        RuleCase{"plain", "house", k437, Verdict::kOk, "house", "house.tsl"},
        RuleCase{"blanks trimmed, extension cut", " house.bmp ", k437, Verdict::kOk, "house",
                 "house.tsl"},
        RuleCase{"cut at the first dot", "a.b.c", k437, Verdict::kOk, "a", "a.tsl"},
        RuleCase{"letter case kept", "FOO", k437, Verdict::kOk, "FOO", "FOO.tsl"},
        RuleCase{"inner blank kept", "my tile", k437, Verdict::kOk, "my tile", "my tile.tsl"},
        RuleCase{"inner dash kept", "a-b_c", k437, Verdict::kOk, "a-b_c", "a-b_c.tsl"},
        RuleCase{"e acute stored as UTF-8", "caf\x82", k437, Verdict::kOk, "caf\x82",
                 "caf\xC3\xA9.tsl"},
        RuleCase{"UTF-8 name as given", "caf\xC3\xA9", kUtf8, Verdict::kOk, "caf\xC3\xA9",
                 "caf\xC3\xA9.tsl"},
        RuleCase{"empty", "", k437, Verdict::kNothing, "", ""},
        RuleCase{"only blanks", "   ", k437, Verdict::kNothing, "", ""},
        RuleCase{"only an extension", ".abc", k437, Verdict::kRefused, "", ""},
        RuleCase{"dot dot slash", "../x", k437, Verdict::kRefused, "", ""},
        RuleCase{"absolute path", "/somewhere/zz", k437, Verdict::kRefused, "/somewhere/zz", ""},
        RuleCase{"sub directory", "sub/x", k437, Verdict::kRefused, "sub/x", ""},
        RuleCase{"backslash", "c:\\game\\", k437, Verdict::kRefused, "c:\\game\\", ""},
        RuleCase{"drive colon", "c:x", k437, Verdict::kRefused, "c:x", ""},
        RuleCase{"wildcards", "a*?b", k437, Verdict::kRefused, "a*?b", ""},
        RuleCase{"redirections", "|x>y", k437, Verdict::kRefused, "|x>y", ""},
        RuleCase{"quote", "a\"b", k437, Verdict::kRefused, "a\"b", ""},
        RuleCase{"plus", "a+b", k437, Verdict::kRefused, "a+b", ""},
        RuleCase{"leading dash", "-rf", k437, Verdict::kRefused, "-rf", ""},
        RuleCase{"newline", "A\nB", k437, Verdict::kRefused, "A\nB", ""},
        RuleCase{"tab", "a\tb", k437, Verdict::kRefused, "a\tb", ""},
        RuleCase{"delete", "a\x7F", k437, Verdict::kRefused, "a\x7F", ""},
        RuleCase{"C1 control in UTF-8", "a\xC2\x85", kUtf8, Verdict::kRefused, "a\xC2\x85", ""},
        RuleCase{"overlong UTF-8 slash", "a\xC0\xAF", kUtf8, Verdict::kRefused, "a\xC0\xAF", ""},
        RuleCase{"broken UTF-8", "a\xC3", kUtf8, Verdict::kRefused, "a\xC3", ""},
        RuleCase{"UTF-8 letters of code page 437", "\xCE\xA9\xC3\xBC\xE2\x96\x91", kUtf8,
                 Verdict::kOk, "\xCE\xA9\xC3\xBC\xE2\x96\x91", "\xCE\xA9\xC3\xBC\xE2\x96\x91.tsl"},
        RuleCase{"o double acute, not in code page 437", "h\xC5\x91s\xC3\xA9g", kUtf8,
                 Verdict::kRefused, "h\xC5\x91s\xC3\xA9g", ""},
        RuleCase{"euro sign", "a\xE2\x82\xAC", kUtf8, Verdict::kRefused, "a\xE2\x82\xAC", ""},
        RuleCase{"emoji", "\xF0\x9F\x98\x80", kUtf8, Verdict::kRefused, "\xF0\x9F\x98\x80", ""}));

// A name as typed, and whether DOS or Windows would take it for a device.
struct DeviceCase {
  const char* given;
  bool device;
};

void PrintTo(const DeviceCase& c, std::ostream* os) {
  *os << c.given;
}

class DeviceNameTest : public ::testing::TestWithParam<DeviceCase> {};

// A name DOS and Windows take for a device is "Bad file name" everywhere, so a tile made here
// can always be copied there; names that only begin like one are files.
TEST_P(DeviceNameTest, RefusedInAnyCaseWithAnyExtension) {
  // Each name runs through both encodings and both extensions, four times in all, since neither
  // may change the verdict. The typed extension does not help either: "PRN.txt.bas" is cut at its
  // first dot to PRN and refused.
  const DeviceCase& c = GetParam();
  for (const NameText text : {NameText::kCp437, NameText::kUtf8}) {
    for (const char* extension : {".tsl", ".bas"}) {
      const RuledName ruled = ApplyNameRule(c.given, extension, text);
      EXPECT_EQ(ruled.verdict, c.device ? Verdict::kRefused : Verdict::kOk)
          << extension << (text == NameText::kUtf8 ? " UTF-8" : " code page 437");
    }
  }
}

// The false rows mark the edges of the rule: a port needs exactly one digit from 1 to 9, so COM0,
// COM10 and LPT are files, and CONIN, CONOUT and CLOCK are devices only with their '$'. In "con
// .tsl" the blank before the dot does not turn the name into a file name.
INSTANTIATE_TEST_SUITE_P(Devices, DeviceNameTest,
                         ::testing::Values(DeviceCase{"CON", true}, DeviceCase{"con", true},
                                           DeviceCase{"Nul", true}, DeviceCase{"aux.tsl", true},
                                           DeviceCase{"PRN.txt.bas", true},
                                           DeviceCase{"com1", true}, DeviceCase{"COM9.x", true},
                                           DeviceCase{"lpt1", true}, DeviceCase{"LpT9", true},
                                           DeviceCase{"con .tsl", true}, DeviceCase{"CONIN$", true},
                                           DeviceCase{"conout$.bas", true},
                                           DeviceCase{"Clock$", true}, DeviceCase{"conin", false},
                                           DeviceCase{"CONOUT", false}, DeviceCase{"clock", false},
                                           DeviceCase{"COM0", false}, DeviceCase{"COM10", false},
                                           DeviceCase{"LPT", false}, DeviceCase{"cons", false},
                                           DeviceCase{"nul1", false}, DeviceCase{"xcon", false},
                                           DeviceCase{"com", false}, DeviceCase{"prn_", false}));

// IsDeviceName gets UTF-8 here: C2 B2 and C2 B9 are the superscripts 2 and 1, which count as port
// digits. C2 B4 is an acute accent, so a check of the lead byte alone would fail this test.
TEST(DeviceNameTest, SuperscriptDigitsToo) {
  EXPECT_TRUE(IsDeviceName("COM\xC2\xB2"));
  EXPECT_TRUE(IsDeviceName("lpt\xC2\xB9"));
  EXPECT_FALSE(IsDeviceName("COM\xC2\xB4"));
  // Code page 437 has the superscript 2 (0xFD), so it can be typed.
  EXPECT_EQ(ApplyNameRule("COM\xFD", ".tsl").verdict, Verdict::kRefused);
}

// `base` is UTF-8 without an extension. `character` is the one a message can point at, and stays
// empty when the kind of fault says enough, as for a tab or a device name.
struct FaultCase {
  const char* label;
  std::string base;
  NameFault::Kind kind;
  std::string character;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.label;
}

class NameFaultTest : public ::testing::TestWithParam<FaultCase> {};

// The part of the rule a name breaks, named for a message; a sound name breaks none.
TEST_P(NameFaultTest, NamesTheRuleBroken) {
  const FaultCase& c = GetParam();
  const NameFault fault = FindNameFault(c.base);
  EXPECT_EQ(fault.kind, c.kind);
  EXPECT_EQ(fault.character, c.character);
  // The yes-or-no check must agree with the detailed one, or a name could be refused with no fault
  // to report.
  EXPECT_EQ(IsSoundFileName(c.base), c.kind == NameFault::Kind::kNone);
}

using Kind = NameFault::Kind;

// In the row with the stroked o, the letters before and after it are in code page 437, so the
// fault must carry the middle character and not simply the first. The combining accent looks like
// the sound "caf\xC3\xA9" on screen, but is an e followed by a separate mark that the code page
// lacks.
INSTANTIATE_TEST_SUITE_P(
    Faults, NameFaultTest,
    ::testing::Values(FaultCase{"sound", "my house", Kind::kNone, ""},
                      FaultCase{"letters of code page 437", "caf\xC3\xA9", Kind::kNone, ""},
                      FaultCase{"empty", "", Kind::kEmpty, ""},
                      FaultCase{"leading dash", "-rf", Kind::kLeadingDash, ""},
                      FaultCase{"broken UTF-8", "a\xC3", Kind::kBrokenText, ""},
                      FaultCase{"tab", "a\tb", Kind::kControl, ""},
                      FaultCase{"semicolon", "a;b", Kind::kRefused, ";"},
                      FaultCase{"drive colon", "c:x", Kind::kRefused, ":"},
                      FaultCase{"o with a stroke, not in code page 437", "\xC3\x86\xC3\x98\xC3\x85",
                                Kind::kNotInCodePage, "\xC3\x98"},
                      FaultCase{"combining accent", "cafe\xCC\x81", Kind::kNotInCodePage,
                                "\xCC\x81"},
                      FaultCase{"device", "CON", Kind::kDeviceName, ""},
                      FaultCase{"device with blanks after it", "lpt1 ", Kind::kDeviceName, ""}));

// The extension given by the caller replaces the typed one, so "game.txt" becomes "game.bas". This
// plain test can share its suite name with the fixture above because the parameterised suite runs
// under the prefix "Names/".
TEST(NameRuleTest, ExtensionIsTheCallers) {
  const RuledName bas = ApplyNameRule("game.txt", ".bas");
  EXPECT_TRUE(bas.ok());
  EXPECT_EQ(bas.file, "game.bas");
  EXPECT_EQ(bas.shown, "game.bas");
}

TEST(NameRuleTest, ShownNameIsTheProgramsOwnText) {
  // Messages are drawn with the program's font, so they show the code page form; a refused
  // name shows as it was given, since that is what the user has to change.
  const RuledName taken = ApplyNameRule("\x82t\x82", ".tsl");
  // The bytes stay those of code page 437; turning them into UTF-8 is for the name on disk only.
  EXPECT_EQ(taken.shown, "\x82t\x82.tsl");
  const RuledName refused = ApplyNameRule(" ../\x82*.x ", ".tsl");
  EXPECT_EQ(refused.verdict, Verdict::kRefused);
  // The outer blanks are gone, but ".x" is still there: a refused name is shown trimmed and not
  // cut at its dot.
  EXPECT_EQ(refused.shown, "../\x82*.x");
}

}  // namespace
}  // namespace tesselo::device
