#pragma once

#include <string>

namespace rankserver {

// A new record's id: 128 random bits from libsodium as 32 lowercase hex
// characters. The id is the record's write key, so it must be unguessable;
// it is never derived from the record or from a counter.
std::string NewObjectId();

}  // namespace rankserver
