// The front's framing check (RequestFraming) over a connection's bytes. The
// input's first byte picks the size of the pieces the rest arrives in.
//
// Besides not crashing: however the bytes are cut into pieces, the same
// requests are whole and the same one is refused for the same reason (the
// check must not depend on how the network happened to deliver them); a
// piece is never taken beyond its end, and after a refusal nothing is.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "http/RequestFraming.h"

namespace {

constexpr std::size_t kMaxHead = 256;

struct Outcome {
  std::uint64_t whole = 0;
  const char* refusal = nullptr;
};

Outcome FeedInPieces(std::string_view bytes, std::size_t piece) {
  rankserver::RequestFraming framing(kMaxHead);
  Outcome outcome;
  while (!bytes.empty()) {
    const auto next = bytes.substr(0, piece);
    bytes.remove_prefix(next.size());
    const auto verdict = framing.Feed(next);
    if (verdict.take > next.size()) std::abort();
    if (outcome.refusal && verdict.take != 0) std::abort();
    if (verdict.refusal) {
      outcome.refusal = verdict.refusal;
    } else if (verdict.take != next.size()) {
      std::abort();
    }
  }
  outcome.whole = framing.WholeRequests();
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto whole = FeedInPieces(bytes, bytes.size() + 1);
  const auto pieces = FeedInPieces(bytes, 1 + data[0] % 16);
  if (whole.whole != pieces.whole) std::abort();
  if ((whole.refusal == nullptr) != (pieces.refusal == nullptr)) std::abort();
  if (whole.refusal && std::string_view(whole.refusal) != pieces.refusal) std::abort();
  return 0;
}
