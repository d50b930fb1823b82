#include "game/SessionState.h"

namespace game {

SessionState& Session() {
  static SessionState state;
  return state;
}

}  // namespace game
