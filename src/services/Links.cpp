#include "services/Links.h"

#include "platform/core/Engine.h"
#include "platform/links/LinkOpener.h"

namespace services {

std::vector<std::string> LinkAddresses() {
  std::vector<std::string> addresses;
  for (const Link& link : Links) addresses.emplace_back(link.address);
  return addresses;
}

void OpenLink(platform::Engine& engine, std::string_view address) {
  if (platform::StoreServices* store = engine.Store()) store->links.Open(address);
}

}  // namespace services
