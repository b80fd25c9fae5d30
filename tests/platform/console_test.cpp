/*
 * Checks the conversion of code page 437 to UTF-8, and what a Console writes to a plain file and
 * to a terminal. The table tests decode the result with a small strict decoder of their own. The
 * console tests write through C streams and then read the bytes back, from temporary files or from
 * the master side of a pseudo-terminal.
 */
#include "platform/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>

#include "platform/text_forms.h"

namespace tesselo::platform {
namespace {

std::string Contents(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  // An int keeps the byte 0xFF apart from EOF.
  for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
  return s;
}

// Decodes one UTF-8 character; -1 when `s` is not exactly one well-formed character.
long DecodeOne(std::string_view s) {
  if (s.empty()) return -1;
  auto u = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  // The lead byte gives the length. Four-byte forms get 0 and are refused, so code points above
  // 0xFFFF do not pass.
  size_t len = u(0) < 0x80 ? 1 : (u(0) & 0xE0) == 0xC0 ? 2 : (u(0) & 0xF0) == 0xE0 ? 3 : 0;
  if (len == 0 || s.size() != len) return -1;
  long cp = len == 1 ? u(0) : len == 2 ? (u(0) & 0x1F) : (u(0) & 0x0F);
  for (size_t i = 1; i < len; ++i) {
    if ((u(i) & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (u(i) & 0x3F);
  }
  // Refuses overlong forms: C1 81 would decode to 0x41, which belongs in one byte.
  long min = len == 1 ? 0 : len == 2 ? 0x80 : 0x800;
  return cp < min ? -1 : cp;
}

TEST(Cp437, KnownCharacters) {
  struct Row {
    unsigned char code;
    const char* utf8;
  };
  for (const Row& row :
       {Row{'A', "A"}, Row{128, "Ç"}, Row{130, "é"}, Row{158, "₧"}, Row{176, "░"}, Row{179, "│"},
        Row{186, "║"}, Row{201, "╔"}, Row{205, "═"}, Row{219, "█"}, Row{224, "α"}, Row{225, "ß"},
        Row{227, "π"}, Row{248, "°"}, Row{254, "■"}, Row{255, "\u00a0"}}) {
    SCOPED_TRACE(static_cast<int>(row.code));
    EXPECT_EQ(Cp437ToUtf8(row.code), row.utf8);
  }
}

TEST(Cp437, EveryCodeIsOneDistinctCharacter) {
  std::set<long> seen;
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    long cp = DecodeOne(Cp437ToUtf8(static_cast<unsigned char>(c)));
    ASSERT_GE(cp, 0);
    if (c < 128) {
      EXPECT_EQ(cp, c);
    } else {
      // Code 255, the no-break space, sits exactly on this limit.
      EXPECT_GE(cp, 0xA0) << "no C1 control or ASCII in the upper half";
    }
    EXPECT_TRUE(seen.insert(cp).second) << "code point used twice: " << cp;
  }
}

class ConsoleTest : public ::testing::Test {
 protected:
  ~ConsoleTest() override {
    std::fclose(out);
    std::fclose(err);
  }
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
};

TEST_F(ConsoleTest, WritesUtf8AndNoColourCodesOffATerminal) {
  Console console(out, err);
  console.SetColour(9);
  console.Write("\xC9\xCD\xBB Tesselo");
  console.EndLine();
  console.SetColour(7);
  console.Write("x");
  console.WriteErrorLine("Disk full \xF8");
  EXPECT_EQ(Contents(out), "╔═╗ Tesselo\nx");
  EXPECT_EQ(Contents(err), "Disk full °\n");
}

TEST(ConsoleTerminal, ColoursOnlySevenAndNine) {
  // O_NOCTTY keeps the new terminal from becoming the test process's controlling terminal.
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::FILE* tty = std::fopen(ptsname(master), "w");
  ASSERT_NE(tty, nullptr);
  std::FILE* err = std::tmpfile();
  {
    Console console(tty, err);
    console.SetColour(9);
    console.Write("B");
    console.SetColour(7);
    console.Write("G");
    console.SetColour(4);
    console.Write("R");
    console.EndLine();
  }
  // Closing flushes what the stream still buffers, so it has to come before the read.
  std::fclose(tty);
  std::fclose(err);
  std::string got;
  char buffer[256];
  // Once the output is drained, read returns instead of waiting for more.
  fcntl(master, F_SETFL, O_NONBLOCK);
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) got.append(buffer, n);
  close(master);
  // Colour 4 adds no code of its own, only the reset that ends colour 7. The carriage return comes
  // from the terminal, which turns a line feed into CR LF.
  EXPECT_EQ(got, "\x1b[94mB\x1b[0m\x1b[37mG\x1b[0mR\r\n");
}

}  // namespace
}  // namespace tesselo::platform
