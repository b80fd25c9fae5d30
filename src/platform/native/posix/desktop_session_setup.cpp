/*
 * Fills in two environment variables, the session bus address and the Compose cache folder, from
 * facts read from the environment and the disk. What to do with those facts is decided by
 * functions from desktop_session.h. Both variables are set with overwrite 0, so a value that is
 * already there stays.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/desktop_session.h"

namespace tesselo::platform {
namespace {

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsSocket(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Makes the folder `path` (absolute) and any missing parents, each for the user alone; true when
// it is a folder at the end.
bool MakeFolders(const std::string& path) {
  if (IsDirectory(path)) return true;
  // For /a/b the passes make /a, then /a/b: the search starts at 1 to skip the root slash, and at
  // npos substr gives the whole path.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  // mkdir reports EEXIST for a plain file too, so only this check proves a folder.
  return IsDirectory(path);
}

void SetUpSessionBus() {
  const std::optional<std::string> socket = SessionBusSocketPath(std::getenv("XDG_RUNTIME_DIR"));
  const bool bus_socket = socket && IsSocket(*socket);
  if (ShouldDisableSessionBus(std::getenv("DBUS_SESSION_BUS_ADDRESS"), bus_socket)) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
  }
}

void SetUpComposeCache() {
  ComposeCacheFacts facts;
  facts.cache_setting = std::getenv("XCOMPOSECACHE");
  facts.home = std::getenv("HOME");
  facts.xdg_cache_home = std::getenv("XDG_CACHE_HOME");
  facts.root = ::geteuid() == 0;
  facts.system_cache = IsDirectory("/var/cache/libx11/compose");
  facts.home_cache =
      facts.home != nullptr && IsDirectory(std::string(facts.home) + "/.compose-cache");
  const std::optional<std::string> folder = ComposeCacheFolder(facts);
  if (folder && MakeFolders(*folder)) ::setenv("XCOMPOSECACHE", folder->c_str(), 0);
}

}  // namespace

void PrepareDesktopSession() {
  SetUpSessionBus();
  SetUpComposeCache();
}

}  // namespace tesselo::platform
