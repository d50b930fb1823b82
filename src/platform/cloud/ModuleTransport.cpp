// The desktop's transport lives in the module libsolmea-http.so, which
// brings cpp-httplib and OpenSSL: over 5 MB of resident pages that a game
// keeping its ranking on the device never needs.
#include <memory>

#include "platform/cloud/HttpModule.h"
#include "platform/cloud/RemoteTransport.h"
#include "platform/core/LoadedModule.h"

namespace platform::remote {

std::unique_ptr<Transport> MakeTransport(const std::string& origin, Timeouts timeouts) {
  auto* make =
      reinterpret_cast<HttpModuleEntry*>(LoadModuleSymbol(HttpModuleName, HttpModuleEntryName));
  return std::unique_ptr<Transport>(make(origin, timeouts));
}

}  // namespace platform::remote
