#include "services/Links.h"

#include "platform/core/Engine.h"
#include "platform/links/LinkOpener.h"

namespace services {

std::string_view LinkAddress(std::string_view handler) {
  for (const Link& link : Links)
    if (link.handler == handler) return link.address;
  return {};
}

std::vector<std::string> LinkAddresses() {
  std::vector<std::string> addresses;
  for (const Link& link : Links) addresses.emplace_back(link.address);
  return addresses;
}

void OpenLink(platform::Engine& engine, std::string_view address) {
  if (platform::StoreServices* store = engine.Store()) store->links.Open(address);
}

}  // namespace services
