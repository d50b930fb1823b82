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

  // What a transfer code keeps of its install: the progress the server
  // replayed (never the client's word), once the part has replayed, and the
  // records the install owns. `carried` is set only when Accepted.
  struct Carried {
    Verdict verdict;
    std::string carried;
  };
  Carried Carry(const InstallCredentials& credentials, const std::optional<JournalPart>& part);
  // A new install (its own key and seed secret) whose progress starts where
  // the carried progress stood, and which owns the carried records. None
  // for a text Carry did not make.
  std::optional<NewInstall> TakeOver(const std::string& carried);

  // Whether the install may write the record: its own, or one nobody owns.
  bool MayWrite(const std::string& installId, const std::string& objectId);
  void Own(const std::string& installId, const std::string& objectId);

 private:
  // Check, and the progress as stored once the part is replayed.
  Verdict Replay(const InstallCredentials& credentials, const std::optional<JournalPart>& part,
                 std::optional<double> score, std::string* progressAfter);

  InstallStore& installs_;
  rules::ReplayLimits limits_;
};

}  // namespace rankserver
