#include "http/ClientAddress.h"

#include <arpa/inet.h>

#include <algorithm>

namespace rankserver {

std::string CanonicalAddress(const std::string& text) {
  char out[INET6_ADDRSTRLEN] = {};
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1)
    return inet_ntop(AF_INET, &v4, out, sizeof out) ? out : "";
  in6_addr v6{};
  if (inet_pton(AF_INET6, text.c_str(), &v6) != 1) return {};
  // A dual-stack socket shows an IPv4 peer as ::ffff:a.b.c.d: one address.
  if (IN6_IS_ADDR_V4MAPPED(&v6)) return inet_ntop(AF_INET, v6.s6_addr + 12, out, sizeof out);
  return inet_ntop(AF_INET6, &v6, out, sizeof out) ? out : "";
}

std::string ClientAddressOf(const std::string& peer, const std::string& realIpHeader,
                            const std::vector<std::string>& trustedProxies) {
  if (trustedProxies.empty() || realIpHeader.empty()) return peer;
  const std::string from = CanonicalAddress(peer);
  const bool trusted = !from.empty() && std::any_of(trustedProxies.begin(), trustedProxies.end(),
                                                    [&](const std::string& proxy) {
                                                      return CanonicalAddress(proxy) == from;
                                                    });
  if (!trusted) return peer;
  const std::string named = CanonicalAddress(realIpHeader);
  return named.empty() ? peer : named;
}

}  // namespace rankserver
