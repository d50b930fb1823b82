#pragma once

#include <stdexcept>

#include "platform/scene/SceneData.h"
#include "session/GameTexts.h"

namespace app {

// Names the code asks for that the assets lack, named in the message.
class MissingNamesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The names the code uses, checked when the game starts as scene data's own
// references are: every text key it can ask for in both languages' texts,
// and every scene it loads (the game's and the engine's overlays) in the
// scene library. Throws MissingNamesError listing each one that is missing,
// so a gap stops the launch instead of showing a key or failing a tap later.
void CheckNamesUsedInCode(const game::GameTexts& texts, const platform::SceneLibrary& scenes);

}  // namespace app
