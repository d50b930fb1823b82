#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "rules/ProgressReplay.h"
#include "verify/InstallCredentials.h"
#include "verify/InstallStore.h"
#include "verify/JournalBody.h"

namespace rankserver {

// The checks of --verified-scores: installs register and are given their
// key and seed secret; their journals are replayed with the game's own
// rules (src/rules) into the progress kept for each; a score is taken only
// when it is the total of a battle replayed for that install.
class VerifiedScores final {
 public:
  explicit VerifiedScores(InstallStore& installs, rules::ReplayLimits limits = {});

  NewInstall Register();

  struct Verdict {
    enum class Kind {
      Accepted,
      // No such install, or not its key.
      Unknown,
      // The part does not start where the server's replay stands.
      OutOfStep,
      // The part does not replay; nothing of it is kept.
      DoesNotReplay,
      // The journal replayed (and is kept) but no battle of it made the score.
      NotReached,
    };
    Kind kind = Kind::Accepted;
    std::string problem;
    // Journal bytes the server has replayed for the install, once known.
    std::uint64_t replayed = 0;
  };
  // Replays the part (if any) and, given a score, checks it.
  Verdict Check(const InstallCredentials& credentials, const std::optional<JournalPart>& part,
                std::optional<double> score);

 private:
  InstallStore& installs_;
  rules::ReplayLimits limits_;
};

}  // namespace rankserver
