#pragma once

#include <string_view>
#include <vector>

namespace rankserver {

// The compressed forms the site keeps beside its files, as their siblings'
// suffixes tell.
enum class ContentCoding { Brotli, Gzip };

// The codings a request's Accept-Encoding takes, best first: by its
// q-values, Brotli before gzip when they are equal. `q=0` refuses a coding;
// `*` stands for those not named; one not named (and no `*`) is not taken,
// nor is any when the header is missing. Malformed elements are skipped.
std::vector<ContentCoding> AcceptedCodings(std::string_view acceptEncoding);

}  // namespace rankserver
