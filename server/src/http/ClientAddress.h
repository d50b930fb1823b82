#pragma once

#include <string>
#include <vector>

namespace rankserver {

// The client's address for the limits: the connection's peer, unless the
// peer is one of the trusted proxies (nginx in front), whose X-Real-IP then
// names the client. A header from any other peer is never read, and one
// that is no address leaves the peer's.
std::string ClientAddressOf(const std::string& peer, const std::string& realIpHeader,
                            const std::vector<std::string>& trustedProxies);

// The address in its one written form (2001:DB8::1 as 2001:db8::1, and an
// IPv4-mapped ::ffff:1.2.3.4 as 1.2.3.4), or nothing when the text is no
// IPv4 or IPv6 address.
std::string CanonicalAddress(const std::string& text);

}  // namespace rankserver
