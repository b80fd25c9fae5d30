#include <memory>

#include "platform/host.h"
#include "platform/web/web_host.h"

namespace tesselo::platform {

// In the browser there is one host: the page.
std::unique_ptr<Host> CreateHostFromEnvironment() {
  return std::make_unique<WebHost>();
}

}  // namespace tesselo::platform
