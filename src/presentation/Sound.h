#pragma once

#include "platform/scene/Component.h"
#include "session/ProcessRecords.h"

namespace presentation {

// The persistent music holder. The battle scene is loaded again for every
// page, and each load brings fresh music objects; the first holder to wake
// keeps its object (and the track it plays) across scene loads, and every
// later one discards its own object at once, so a track plays on without a
// restart until the holder is deleted at the end of a battle or by the
// music-off button. It sits on a top object, before the object's audio
// source, so that a discarded copy never starts its clip.
class Sound final : public platform::Component {
 public:
  // The current holder, or none; it lives as long as the process.
  static inline Sound*& Instance = game::Records().soundInstance;

  // Discards the current holder, which stops its music; without one it does nothing.
  static void DeleteInstance();

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace presentation
