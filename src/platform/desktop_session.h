// What the window host sets in its own environment before SDL starts on an X11 desktop, so that
// the start does none of the system's work the program has no use for. The decisions are pure
// functions of what the environment and the file system say; PrepareDesktopSession gathers those
// facts and acts (POSIX systems only: native/posix/desktop_session_setup.cpp).
#pragma once

#include <optional>
#include <string>

namespace tesselo::platform {

// Where no session bus is given, SDL's D-Bus connection (opened in SDL_Init for the input
// methods IBus and Fcitx and for screen saver inhibition, none of which the program uses) makes
// libdbus start one: a fork and a search of PATH for dbus-launch, or a whole bus daemon for the
// display. Naming the bus "disabled:" makes the connection fail at once instead. True when
// DBUS_SESSION_BUS_ADDRESS (`address`, nullptr when unset) is unset or empty and there is no
// bus socket at $XDG_RUNTIME_DIR/bus (`bus_socket`), which libdbus would use: a desktop with a
// session bus is left alone.
bool ShouldDisableSessionBus(const char* address, bool bus_socket);

// $XDG_RUNTIME_DIR/bus, where libdbus looks for the session bus when no address is set; nullopt
// without an absolute runtime directory.
std::optional<std::string> SessionBusSocketPath(const char* runtime_dir);

// What libX11 looks at before it keeps its parsed Compose table in a cache file, which spares the
// next start parsing the whole locale's table again.
struct ComposeCacheFacts {
  const char* cache_setting = nullptr;   // XCOMPOSECACHE, nullptr when unset
  const char* home = nullptr;            // HOME
  const char* xdg_cache_home = nullptr;  // XDG_CACHE_HOME
  bool root = false;                     // libX11 keeps no cache for root
  bool system_cache = false;             // /var/cache/libx11/compose/ exists
  bool home_cache = false;               // $HOME/.compose-cache/ exists
};

// The folder for the program's own Compose cache, to be made and named in XCOMPOSECACHE:
// $XDG_CACHE_HOME/tesselo/compose, else $HOME/.cache/tesselo/compose. nullopt when libX11 has a
// cache already, or would not use one, or there is no absolute folder to put it in.
std::optional<std::string> ComposeCacheFolder(const ComposeCacheFacts& facts);

// Makes both settings where they apply, for this process only; does nothing where anything fails.
void PrepareDesktopSession();

}  // namespace tesselo::platform
