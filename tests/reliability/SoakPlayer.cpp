#include "reliability/SoakPlayer.h"

#include <stdexcept>

#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "session/SaveKeys.h"

namespace reliability {
namespace {

constexpr float FrameTime = 1.0f / 60.0f;

// The command panel's buttons, in the order of the four commands.
constexpr const char* CommandButtons[] = {"AttackBtn", "SkillBtn", "EvadeBtn", "DefendBtn"};
constexpr const char* StatisticButtons[] = {"StatusHPBtn", "StatusSTMBtn", "StatusSTRBtn",
                                            "StatusAGIBtn", "StatusLUCBtn"};
constexpr const char* StepButtons[] = {"StatusTimes5Btn", "StatusTimes50Btn", "StatusTimes500Btn"};

}  // namespace

SoakPlayer::SoakPlayer(app::GameApp& game, std::uint64_t seed, Watcher watcher)
    : SoakPlayer(game, seed, Habits{}, std::move(watcher)) {}

SoakPlayer::SoakPlayer(app::GameApp& game, std::uint64_t seed, Habits habits, Watcher watcher)
    : game_(game), dice_(seed), habits_(habits), watcher_(std::move(watcher)) {}

Snapshot SoakPlayer::Take() const {
  const platform::SaveStore& save = game_.Save();
  Snapshot snap;
  snap.session = game::Session();
  snap.lv = game::Read(save, game::SaveKeys::Lv);
  snap.statusInt = game::Read(save, game::SaveKeys::StatusInt);
  snap.statusTimes = game::Read(save, game::SaveKeys::StatusTimes);
  snap.clearInt = game::Read(save, game::SaveKeys::ClearInt);
  snap.hp = game::Read(save, game::SaveKeys::HP);
  snap.stm = game::Read(save, game::SaveKeys::STM);
  snap.str = game::Read(save, game::SaveKeys::STR);
  snap.agi = game::Read(save, game::SaveKeys::AGI);
  snap.luc = game::Read(save, game::SaveKeys::LUC);
  snap.stReset = game::Read(save, game::SaveKeys::StReset);
  const auto scenes = game_.Engine().Scenes().LoadedScenes();
  snap.topScene = scenes.empty() ? std::string() : scenes.back()->Name();
  return snap;
}

void SoakPlayer::Frame(float seconds) { game_.Frame(seconds); }

// Loads asked for by a page's start (an ad over the battle) take one more frame.
void SoakPlayer::Settle() {
  for (int i = 0; i < 4 && game_.Engine().Scenes().HasPendingRequests(); ++i) Frame(FrameTime);
}

bool SoakPlayer::CanTap(const std::string& button) const {
  const auto scenes = game_.Engine().Scenes().LoadedScenes();
  if (scenes.empty()) return false;
  platform::GameObject* object = scenes.back()->Find(button);
  if (!object || !object->IsShown()) return false;
  auto* b = object->GetComponent<platform::Button>();
  return b && b->CanPress();
}

bool SoakPlayer::Tap(Move::Kind kind, const std::string& button) {
  if (!CanTap(button)) return false;
  const Snapshot before = watcher_ ? Take() : Snapshot{};
  auto* pressed =
      game_.Engine().Scenes().LoadedScenes().back()->Find(button)->GetComponent<platform::Button>();
  pressed->Press();
  Move move{kind, button, false};
  // The battle's own buttons ask for no load but the battle scene's; an ad's
  // close control unloads the ad, and a reward reloads the battle a frame later.
  move.battleStarted = game_.Engine().Scenes().HasPendingRequests() &&
                       kind != Move::Kind::AdClose && kind != Move::Kind::Overlay &&
                       kind != Move::Kind::AdOffer;
  Frame(FrameTime);
  Settle();
  ++taps_;
  if (watcher_) {
    const Snapshot after = Take();
    if (kind == Move::Kind::AdClose)
      move.battleStarted = after.session.PageInt != before.session.PageInt;
    watcher_(move, before, after);
  }
  return true;
}

void SoakPlayer::Launch() {
  const Snapshot before = watcher_ ? Take() : Snapshot{};
  // The first frame loads the start scene; its title leads on after about 3.1 s.
  Frame(FrameTime);
  Frame(3.2f);
  Settle();
  if (watcher_) watcher_(Move{Move::Kind::Title, "", true}, before, Take());
  if (CanTap("StartTuBtn")) Tap(Move::Kind::Continue, "StartTuBtn");
  if (game::Session().PageInt != 1 || Take().topScene != "Main")
    throw std::runtime_error("the game did not reach an encounter after its launch");
}

// A player closes what comes up over the battle: the review dialog at once,
// an interstitial once its close control has come.
void SoakPlayer::DismissOverlays() {
  for (int guard = 0; guard < 6; ++guard) {
    const std::string top = Take().topScene;
    if (top == "Main") return;
    if (top == "ReviewDialog") {
      Tap(Move::Kind::Overlay, "ReviewNotNowBtn");
    } else if (top == "HouseAd") {
      if (!CanTap("HouseAdCloseBtn")) Frame(3.1f);
      Tap(Move::Kind::AdClose, "HouseAdCloseBtn");
    } else if (top == "AdMob") {
      Frame(3.2f);
      Settle();
    } else {
      throw std::runtime_error("the player does not know the scene " + top);
    }
  }
  throw std::runtime_error("the overlays over the battle would not go");
}

// The continue control comes up after a delay on some pages.
void SoakPlayer::Continue() {
  for (int wait = 0; wait < 4 && !CanTap("BTN"); ++wait) {
    Frame(0.5f);
    DismissOverlays();
  }
  if (!Tap(Move::Kind::Continue, "BTN"))
    throw std::runtime_error("the continue control never came up on page " +
                             std::to_string(game::Session().PageInt));
}

void SoakPlayer::ChooseCommand() {
  if (dice_.Range(0, habits_.statusVisitOneIn) == 0) {
    VisitStatusScreen();
    return;
  }
  const char* command = CommandButtons[dice_.Range(0, 4)];
  if (!Tap(Move::Kind::Command, command))
    throw std::runtime_error(std::string("the command button ") + command + " cannot be tapped");
}

// A few presses on the status screen: mostly statistics, sometimes another
// step size, now and then the reset button (whose count starts over when the
// screen is left), then back to the battle.
void SoakPlayer::VisitStatusScreen() {
  Tap(Move::Kind::MenuButton, "StatusBtn");
  const int presses = dice_.Range(1, 12);
  for (int i = 0; i < presses; ++i) {
    const int roll = dice_.Range(0, 100);
    if (roll < 75) {
      Tap(Move::Kind::StatusButton, StatisticButtons[dice_.Range(0, 5)]);
    } else if (roll < 98) {
      Tap(Move::Kind::StatusButton, StepButtons[dice_.Range(0, 3)]);
    } else {
      // A hidden reset button (used once already) takes no taps.
      const int resetPresses = dice_.Range(0, 4) == 0 ? 5 : dice_.Range(1, 5);
      for (int p = 0; p < resetPresses; ++p) Tap(Move::Kind::StatusButton, "StResetObj");
    }
  }
  if (!Tap(Move::Kind::StatusBack, "StatusBackBtn"))
    throw std::runtime_error("the status screen has no back button to tap");
}

// After a defeat the player sometimes watches the rewarded ad, and sometimes
// closes it before it has paid.
void SoakPlayer::MaybeWatchRewardedAd() {
  if (dice_.Range(0, 4) != 0 || !Tap(Move::Kind::AdOffer, "AdsBtn")) return;
  if (Take().topScene != "HouseAd") return;  // no ad was loaded
  Frame(dice_.Range(0, 4) == 0 ? 1.0f : 5.1f);
  Tap(Move::Kind::AdClose, "HouseAdCloseBtn");
  DismissOverlays();
}

bool SoakPlayer::PlayBattle(int maxTaps) {
  const game::SessionState& s = game::Session();
  if (s.PageInt != 1) throw std::runtime_error("a battle must start on its encounter page");
  const std::int64_t start = taps_;
  bool ended = false;
  bool adOffered = false;
  while (taps_ - start < maxTaps) {
    DismissOverlays();
    const std::int32_t page = s.PageInt;
    if (page == 9) ended = true;
    if (page == 1 && ended) return true;
    if (page == 2) {
      ChooseCommand();
    } else if (page == 9 && s.HP <= 0 && !adOffered) {
      adOffered = true;
      DismissOverlays();
      MaybeWatchRewardedAd();
    } else {
      Continue();
    }
  }
  return false;
}

}  // namespace reliability
