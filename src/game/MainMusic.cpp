#include "game/Main.h"
#include "platform/scene/GameObject.h"
#include "session/SessionState.h"
#include "session/StageTables.h"

namespace game {

// Shows the current character's music object. Its holder keeps the first
// track across the reloads of a battle, so calling this on every page that
// asks for music never restarts a track that is already playing.
void Main::BGM() {
  const SessionState& s = Session();
  if (!s.BGMF || !IsStage(s.TekiInt)) return;
  BGMTracks[CharacterOfStage(s.TekiInt)]->SetActive(true);
}

}  // namespace game
