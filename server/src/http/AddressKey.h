#pragma once

#include <string>

namespace rankserver {

// The key under which a client address is counted: an IPv4 address (also
// one written as IPv4-mapped IPv6, ::ffff:a.b.c.d) by its first ipv4Bits
// bits, an IPv6 address by its /64, the block one subscriber usually holds.
// Text that is no address is its own key.
std::string AddressKey(const std::string& address, int ipv4Bits);

}  // namespace rankserver
