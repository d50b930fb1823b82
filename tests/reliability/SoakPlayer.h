#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/GameApp.h"
#include "platform/core/Random.h"
#include "session/SessionState.h"

namespace reliability {

// The state one tap can change: the session record, the saved progress and
// statistics, and which scene is on top.
struct Snapshot {
  game::SessionState session;
  std::int32_t lv = 1;
  std::int32_t statusInt = 0;
  std::int32_t statusTimes = 5;
  std::int32_t clearInt = 0;
  std::int32_t hp = 10;
  std::int32_t stm = 10;
  std::int32_t str = 10;
  std::int32_t agi = 10;
  std::int32_t luc = 10;
  bool stReset = false;
  std::string topScene;
};

// One tap of the player and what came of it.
struct Move {
  enum class Kind {
    Continue,      // the continue control of the battle screen
    Command,       // one of the four commands
    StatusButton,  // a button of the status screen other than back
    StatusBack,    // the status screen's back button
    MenuButton,    // shows or hides a panel without a handler
    AdOffer,       // the rewarded-ad offer after a defeat
    AdClose,       // the close control of a full-screen ad
    Overlay,       // anything else over the battle (the review dialog)
    Title,         // the title leading on to the battle scene
  };
  Kind kind = Kind::Continue;
  std::string button;          // the tapped object's name
  bool battleStarted = false;  // the battle scene started anew
};

// Plays the real game headless as a player in front of the screen would:
// taps only shown, enabled buttons of the topmost scene, waits for the
// continue control to come up, dismisses what comes up over the battle,
// and chooses commands and status assignments by its own dice. After every
// tap it hands the state before and after to the watcher, so whoever runs
// it can check what each page promises.
class SoakPlayer {
 public:
  using Watcher = std::function<void(const Move&, const Snapshot& before, const Snapshot& after)>;

  // How often the player opens the status screen on a command page: one
  // time in `statusVisitOneIn`. Every press there that spends points saves.
  struct Habits {
    int statusVisitOneIn = 8;
  };

  SoakPlayer(app::GameApp& game, std::uint64_t seed, Watcher watcher = {});
  SoakPlayer(app::GameApp& game, std::uint64_t seed, Habits habits, Watcher watcher = {});

  // From launch to the first encounter: the title, then the tutorial if it
  // was never finished.
  void Launch();
  // One battle from its encounter page to the battle-end page and on to the
  // next battle's encounter. Returns false if it was not decided within
  // `maxTaps` taps.
  bool PlayBattle(int maxTaps);

  Snapshot Take() const;
  std::int64_t Taps() const { return taps_; }

 private:
  bool Tap(Move::Kind kind, const std::string& button);
  bool CanTap(const std::string& button) const;
  void Frame(float seconds);
  void Settle();
  void DismissOverlays();
  void Continue();
  void ChooseCommand();
  void VisitStatusScreen();
  void MaybeWatchRewardedAd();

  app::GameApp& game_;
  platform::Random dice_;
  Habits habits_;
  Watcher watcher_;
  std::int64_t taps_ = 0;
};

}  // namespace reliability
