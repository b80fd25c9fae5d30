/*
 * Decides from facts the caller has gathered, without touching the environment or the disk itself,
 * whether to disable the session bus, where its socket would be, and which compose cache folder to
 * use.
 */
#include "platform/desktop_session.h"

namespace tesselo::platform {
namespace {

bool IsSet(const char* value) {
  return value != nullptr && *value != '\0';
}

bool IsAbsolute(const char* path) {
  return path != nullptr && path[0] == '/';
}

}  // namespace

bool ShouldDisableSessionBus(const char* address, bool bus_socket) {
  return !IsSet(address) && !bus_socket;
}

std::optional<std::string> SessionBusSocketPath(const char* runtime_dir) {
  if (!IsAbsolute(runtime_dir)) return std::nullopt;
  return std::string(runtime_dir) + "/bus";
}

std::optional<std::string> ComposeCacheFolder(const ComposeCacheFacts& facts) {
  // Any one of these facts rules out a folder; otherwise an absolute xdg_cache_home wins over
  // home.
  if (facts.root || IsSet(facts.cache_setting) || facts.system_cache || facts.home_cache) {
    return std::nullopt;
  }
  // A relative XDG_CACHE_HOME is to be ignored.
  if (IsAbsolute(facts.xdg_cache_home)) {
    return std::string(facts.xdg_cache_home) + "/tesselo/compose";
  }
  if (IsAbsolute(facts.home)) return std::string(facts.home) + "/.cache/tesselo/compose";
  return std::nullopt;
}

}  // namespace tesselo::platform
