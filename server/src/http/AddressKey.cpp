#include "http/AddressKey.h"

#include <arpa/inet.h>

#include <cstdint>

namespace rankserver {
namespace {

constexpr char kHex[] = "0123456789abcdef";

std::string Ipv4Key(const unsigned char* bytes, int bits) {
  std::uint32_t value = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                        (std::uint32_t{bytes[2]} << 8) | bytes[3];
  if (bits < 32) value &= bits <= 0 ? 0 : ~std::uint32_t{0} << (32 - bits);
  const in_addr masked{htonl(value)};
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &masked, text, sizeof text);
  return bits >= 32 ? std::string(text) : std::string(text) + "/" + std::to_string(bits);
}

}  // namespace

std::string AddressKey(const std::string& address, int ipv4Bits) {
  in_addr v4{};
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1)
    return Ipv4Key(reinterpret_cast<const unsigned char*>(&v4.s_addr), ipv4Bits);
  in6_addr v6{};
  if (inet_pton(AF_INET6, address.c_str(), &v6) != 1) return address;
  const auto* bytes = v6.s6_addr;
  if (IN6_IS_ADDR_V4MAPPED(&v6)) return Ipv4Key(bytes + 12, ipv4Bits);
  // The first 64 bits, in hex, name the client's network.
  std::string key = "v6:";
  for (int i = 0; i < 8; ++i) {
    key += kHex[bytes[i] >> 4];
    key += kHex[bytes[i] & 0xF];
  }
  return key;
}

}  // namespace rankserver
