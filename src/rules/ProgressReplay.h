#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Random.h"
#include "platform/storage/ValueStore.h"
#include "rules/BattleSeeds.h"
#include "session/SessionState.h"

namespace rules {

// An install's progress as the ranking server derives it from its journal
// (Journal.h): the session, the save and the rules' stream where the last
// replayed event left them, and the scores of the battles that began with
// the server's seeds. Battles of an install before it registered count for
// its progress, never for a score: their seeds were its own.
struct Progress {
  game::SessionState session;
  platform::MemoryValues save;
  platform::Random dice{0};
  BattleCursor cursor;
  bool launched = false;
  bool registered = false;
  // The board scores of the last and the best seeded battle that ended.
  std::optional<double> lastScore;
  std::optional<double> bestScore;
  // Journal bytes replayed so far.
  std::uint64_t replayedBytes = 0;

  // Whether the score is the total of a battle this progress replayed.
  bool Reached(double score) const {
    return (lastScore && *lastScore == score) || (bestScore && *bestScore == score);
  }

  // The progress a new install starts from when a transfer code hands this
  // one's on: the save and the session go on, registered (its battles draw
  // from the new install's secret); the counts of journal bytes and seeded
  // battles begin again with its journal, and only its own battles score.
  Progress HandedOver() const;

  // As the server stores it, and back; nothing for a document it did not write.
  nlohmann::json ToJson() const;
  static std::optional<Progress> FromJson(const nlohmann::json& document);
};

struct ReplayLimits {
  // Battle-scene starts one replay may carry out, which bounds its time.
  std::size_t maxStarts = 20000;
};

// What a replay made of a part of the journal: nothing when it replayed,
// else why not (the progress is then as it was: a journal that does not
// replay is refused whole).
struct ReplayResult {
  bool replayed = false;
  std::string problem;
  std::size_t starts = 0;
};

// Replays the events on from where the progress stands, with the install's
// secret for the battles begun after its registration.
ReplayResult Replay(Progress& progress, std::string_view events, const SeedSecret& secret,
                    const ReplayLimits& limits = {});

}  // namespace rules
