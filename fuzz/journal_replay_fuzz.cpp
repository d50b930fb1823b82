// A part of an install's journal as the ranking server replays it with
// --verified-scores (rules/ProgressReplay.h), and a verified save's body
// (verify/JournalBody.h).
//
// Input: the journal's bytes, replayed over a fresh install's progress; the
// same bytes read as a save's body. A part that does not replay leaves the
// progress as it was; one that does leaves progress whose stored form reads
// back as the same progress.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rules/ProgressReplay.h"
#include "verify/JournalBody.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  rules::SeedSecret secret{};
  secret.fill(7);
  rules::Progress progress;
  const nlohmann::json before = progress.ToJson();
  const rules::ReplayResult result = rules::Replay(progress, bytes, secret, {.maxStarts = 2000});
  if (!result.replayed) {
    Check(progress.ToJson() == before);
  } else {
    Check(progress.replayedBytes == size);
    const auto stored = rules::Progress::FromJson(nlohmann::json::parse(progress.ToJson().dump()));
    Check(stored && stored->ToJson() == progress.ToJson());
  }
  (void)rankserver::ParseVerifiedSave(bytes, 32);
  return 0;
}
