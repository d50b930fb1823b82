#include "api/ObjectId.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace rankserver {

std::string NewObjectId() {
  // sodium_init is idempotent and thread-safe; it only has to have run once.
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium could not be initialised");
  std::array<unsigned char, 16> bits{};
  randombytes_buf(bits.data(), bits.size());
  std::array<char, 33> hex{};
  sodium_bin2hex(hex.data(), hex.size(), bits.data(), bits.size());
  return std::string(hex.data(), 32);
}

}  // namespace rankserver
