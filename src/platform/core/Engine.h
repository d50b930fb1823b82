#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/core/Random.h"
#include "platform/core/StepDue.h"
#include "platform/core/StoreServices.h"
#include "platform/input/UserInput.h"
#include "platform/scene/ChangeTracker.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/ScreenExtent.h"
#include "platform/text/CultureFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Typesetter.h"

namespace platform {

class SaveStore;
class PlainPrefs;
class CloudStore;
class SaveTransfer;

// The outside services that components reach through the engine. They are
// owned by the app and outlive the engine.
struct Services {
  SaveStore& save;
  PlainPrefs& prefs;
  // The cloud data store of the online ranking; none in engine-only runs.
  CloudStore* cloud = nullptr;
  // Saves carried between installs through the ranking's server; none
  // without a server.
  SaveTransfer* transfer = nullptr;
  // Where audio sources play; none records into an output of the engine's
  // own, as a run without sound would.
  AudioOutput* audio = nullptr;
  // Ads, review, reminders, links and the device; none in engine-only runs.
  StoreServices* store = nullptr;
};

// What a component can reach: the scenes, randomness, number texts in the
// device's format, the typesetting of labels, the clock of frame time, the
// services, and the input that the player's taps and keys reach the scenes
// through. One engine is made per run and handed to every component;
// nothing here is global.
class Engine {
 public:
  Engine(SceneLibrary& library, const ComponentRegistry& registry, Services services,
         std::uint64_t seed, const std::string& localeId = "");

  SceneManager& Scenes() { return scenes_; }
  Random& Rand() { return random_; }
  const NumberFormat& Numbers() const { return numbers_; }
  // Patterns, parsing and dates in the same locale as Numbers().
  const CultureFormat& Culture() const { return culture_; }
  CloudStore* Cloud() { return services_.cloud; }
  SaveTransfer* Transfer() { return services_.transfer; }
  // The font and the line breaking that labels are set with.
  Typesetter& Text() { return text_; }
  SaveStore& Save() { return services_.save; }
  PlainPrefs& Prefs() { return services_.prefs; }
  AudioOutput& Audio() { return *services_.audio; }
  StoreServices* Store() { return services_.store; }
  // Where a back end reports the player's pointer, keys and typing.
  UserInput& Input() { return input_; }

  // What the scenes show changes; a renderer skips frames that show nothing new.
  ChangeTracker& Changes() { return changes_; }
  // Where the host's screen reaches around the game's box.
  ScreenExtent& Screen() { return screen_; }

  // Seconds of frame time since the engine started, and the last frame's length.
  double Time() const { return time_; }
  float DeltaTime() const { return deltaTime_; }

  // One step of the game of that length: the services' answers, the
  // stores' retries of a failed save, then the scenes' frame. Hosts step
  // through a FixedStepLoop, in steps of 1/60 s.
  void Tick(float deltaTime);

  // How soon the game needs its next step (StepDue.h), for a host that
  // rests while nothing moves: at once after a step or an event that changed
  // what is drawn (what follows a change may not have caught up yet) and
  // while the stores' answers wait to be delivered; else the earliest of
  // the services' delayed callbacks and the scenes' needs. A request still
  // out needs no step: its answer wakes the host (SetWake).
  StepDue NextStepDue() const;
  // Seconds in which no step ran: frame time goes on by them, and the
  // services' delays and the scenes' countdowns count them down.
  void Rest(double seconds);
  // Called when a service posts a callback or an answer from any thread,
  // so that a resting host wakes for it.
  void SetWake(std::function<void()> wake);

  // Work that may wait until nothing moves, done ahead of the moment it is
  // wanted (a store opened before its first request): a resting host runs
  // it, one piece at a time, each between frames (on a page in a task of
  // its own). A host that never rests never runs it.
  void WhenResting(std::function<void()> work);
  bool HasRestingWork() const { return !restingWork_.empty(); }
  // Runs the piece of it asked for first; false when there is none.
  bool RunRestingWork();

 private:
  // Before the scenes, whose objects count their changes in it.
  ChangeTracker changes_;
  // Only when the app gave no audio output; before services_ uses it.
  std::unique_ptr<AudioOutput> ownAudio_;
  Services services_;
  Random random_;
  NumberFormat numbers_;
  CultureFormat culture_;
  // Before the scenes, which hold labels set by it.
  Typesetter text_;
  SceneManager scenes_;
  UserInput input_{scenes_};
  ScreenExtent screen_;
  double time_ = 0.0;
  float deltaTime_ = 0.0f;
  std::vector<std::function<void()>> restingWork_;
  // The changes' revision when the last step ended, and whether that step
  // changed anything.
  std::uint64_t revisionAfterStep_ = 0;
  bool stepChanged_ = true;
};

}  // namespace platform
