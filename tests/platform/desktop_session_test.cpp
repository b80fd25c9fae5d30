// The window host's settings of its own environment before SDL starts: when it names no session
// bus, and where it keeps the parsed Compose table.
#include "platform/desktop_session.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace tesselo::platform {
namespace {

// Two tables of cases drive the checks of desktop_session's decisions. A bus case goes through
// SessionBusSocketPath and then ShouldDisableSessionBus, and a cache case hands its facts to
// ComposeCacheFolder and compares the folder. The environment's values are passed in as arguments,
// so the tests neither read nor change the real environment. The name in each case becomes part of
// the test's name.
struct BusCase {
  const char* name;
  const char* address;
  const char* runtime_dir;
  bool socket_there;  // a socket at the runtime directory's bus
  bool disabled;
};

// Without this, GoogleTest would print a failing case as raw bytes.
void PrintTo(const BusCase& c, std::ostream* os) {
  *os << c.name;
}

class SessionBus : public ::testing::TestWithParam<BusCase> {};

TEST_P(SessionBus, IsDisabledOnlyWhereLibdbusWouldStartOne) {
  const BusCase& c = GetParam();
  // The socket counts only when the runtime directory yields a path. RelativeRuntimeDir claims a
  // socket, but its directory, run, gives no path, so the bus is still disabled.
  const std::optional<std::string> socket = SessionBusSocketPath(c.runtime_dir);
  EXPECT_EQ(ShouldDisableSessionBus(c.address, socket.has_value() && c.socket_there), c.disabled);
}

// Names may hold only letters, digits and underscores and have to differ, as GoogleTest builds
// test names from them. An empty address is expected to act like an unset one.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionBus,
    ::testing::Values(
        BusCase{"AddressSet", "unix:path=/run/user/1000/bus", nullptr, false, false},
        BusCase{"AddressSetAndSocket", "unix:path=/tmp/other", "/run/user/1000", true, false},
        BusCase{"Unset", nullptr, nullptr, false, true}, BusCase{"Empty", "", nullptr, false, true},
        BusCase{"RuntimeDirWithSocket", nullptr, "/run/user/1000", true, false},
        BusCase{"EmptyAddressRuntimeDirWithSocket", "", "/run/user/1000", true, false},
        BusCase{"RuntimeDirWithoutSocket", nullptr, "/run/user/1000", false, true},
        BusCase{"RelativeRuntimeDir", nullptr, "run", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SessionBusSocketPath, IsTheBusOfTheRuntimeDirectory) {
  EXPECT_EQ(SessionBusSocketPath("/run/user/1000"), "/run/user/1000/bus");
  // An unset, an empty and a relative directory all give no path, rather than one that depends on
  // the current folder.
  EXPECT_EQ(SessionBusSocketPath(nullptr), std::nullopt);
  EXPECT_EQ(SessionBusSocketPath(""), std::nullopt);
  EXPECT_EQ(SessionBusSocketPath("relative"), std::nullopt);
}

// A folder of nullopt means that no cache folder is to be set.
struct CacheCase {
  const char* name;
  ComposeCacheFacts facts;
  std::optional<std::string> folder;
};

void PrintTo(const CacheCase& c, std::ostream* os) {
  *os << c.name;
}

class ComposeCache : public ::testing::TestWithParam<CacheCase> {};

TEST_P(ComposeCache, IsOursOnlyWhereLibX11WouldKeepNone) {
  EXPECT_EQ(ComposeCacheFolder(GetParam().facts), GetParam().folder);
}

ComposeCacheFacts Facts(const char* setting, const char* home, const char* xdg, bool root,
                        bool system_cache, bool home_cache) {
  // The values are matched by position, so their order has to follow the fields of
  // ComposeCacheFacts. The last three are all bools, and the compiler would not notice a swap.
  return ComposeCacheFacts{setting, home, xdg, root, system_cache, home_cache};
}

// An absolute XDG folder takes the place of .cache under home: /c gives /c/tesselo/compose. A
// relative one is passed over and home is used. Each case that expects nullopt has one reason for
// it: a setting already made, a cache already there, root, or no absolute home. The Root case has
// usable folders, so being root alone decides it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeCache,
    ::testing::Values(
        CacheCase{"UnderHome", Facts(nullptr, "/home/ann", nullptr, false, false, false),
                  "/home/ann/.cache/tesselo/compose"},
        CacheCase{"UnderXdgCacheHome", Facts(nullptr, "/home/ann", "/c", false, false, false),
                  "/c/tesselo/compose"},
        CacheCase{"RelativeXdgCacheHome", Facts(nullptr, "/home/ann", "c", false, false, false),
                  "/home/ann/.cache/tesselo/compose"},
        CacheCase{"EmptySetting", Facts("", "/home/ann", nullptr, false, false, false),
                  "/home/ann/.cache/tesselo/compose"},
        CacheCase{"SettingOfTheUser", Facts("/x", "/home/ann", nullptr, false, false, false),
                  std::nullopt},
        CacheCase{"SystemCache", Facts(nullptr, "/home/ann", nullptr, false, true, false),
                  std::nullopt},
        CacheCase{"HomeCache", Facts(nullptr, "/home/ann", nullptr, false, false, true),
                  std::nullopt},
        CacheCase{"Root", Facts(nullptr, "/root", "/root/.cache", true, false, false),
                  std::nullopt},
        CacheCase{"NoHome", Facts(nullptr, nullptr, nullptr, false, false, false), std::nullopt},
        CacheCase{"RelativeHome", Facts(nullptr, "ann", nullptr, false, false, false),
                  std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tesselo::platform
