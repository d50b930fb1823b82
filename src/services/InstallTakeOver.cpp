#include "services/InstallTakeOver.h"

#include "platform/core/Log.h"
#include "services/JournalCredentials.h"
#include "services/JournalRecorder.h"
#include "session/ProcessRecords.h"
#include "session/SessionState.h"

namespace services {

void TakeOverInstall(const nlohmann::json& install) {
  JournalRecorder* journal = Journal();
  if (!journal || install.is_null()) return;
  auto identity = ReadIdentity(install);
  if (!identity) {
    platform::LogWarning("transfer: the server's install cannot be read; scores will not verify");
    return;
  }
  game::SessionState& session = game::Session();
  game::SessionState fresh;
  fresh.SEF = session.SEF;
  fresh.BGMF = session.BGMF;
  fresh.EigoF = session.EigoF;
  fresh.KyaraName = session.KyaraName;
  session = std::move(fresh);
  platform::Random& dice = game::Records().dice;
  // Any seed will do (its draws before the first battle are the only ones
  // from it); one from the stream keeps a test's seeded run repeatable.
  const std::uint64_t seed = dice.CurrentState()[0];
  dice.Seed(seed);
  journal->TakeOver(std::move(*identity), seed);
}

}  // namespace services
