#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "api/ScoreBody.h"

namespace rankserver {

// A part of an install's journal as it is sent: {"from": N, "events":
// BASE64}, N the journal bytes before it (what the server acknowledged).
struct JournalPart {
  std::uint64_t from = 0;
  std::string events;  // decoded
};

struct JournalPartResult {
  std::optional<JournalPart> part;
  std::string error;
};
// A body that is a journal part alone.
JournalPartResult ParseJournalPart(std::string_view text);

// A verified save: {"name", "score"} as ScoreBody reads them, and the
// journal not yet acknowledged under "journal" (may be left out).
struct VerifiedSave {
  ScoreBody score;
  std::optional<JournalPart> journal;
};
struct VerifiedSaveResult {
  std::optional<VerifiedSave> save;
  std::string error;
};
VerifiedSaveResult ParseVerifiedSave(std::string_view text, int maxNameLength);

}  // namespace rankserver
