#pragma once

#include <string>

#include "platform/cloud/RemoteTransport.h"

namespace platform::remote {

// The module that holds the desktop's transport (HttplibTransport), and its
// one entry: a new transport to origin, which the caller owns.
inline constexpr const char* HttpModuleName = "libsolmea-http.so";
inline constexpr const char* HttpModuleEntryName = "solmea_make_http_transport";
using HttpModuleEntry = Transport*(const std::string& origin, Timeouts timeouts);

}  // namespace platform::remote
