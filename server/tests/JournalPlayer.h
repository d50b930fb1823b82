#pragma once

#include <stdexcept>
#include <string>

#include "platform/core/Random.h"
#include "rules/BattleEndRules.h"
#include "rules/Journal.h"
#include "rules/ProgressReplay.h"

namespace rankserver::testing {

// Plays as the game does, through the rules alone: each input is journalled
// as the game journals it and replayed at once, so the journal is one a
// real install could send and the totals are the ones it would reach.
class JournalPlayer {
 public:
  // From a fresh install, or from progress made otherwise (a benchmark's).
  JournalPlayer(const rules::SeedSecret& secret, std::uint64_t seed, rules::Progress start = {})
      : secret_(secret), choices_(seed), progress_(std::move(start)) {}

  // A fresh install's launch and its tutorial.
  void Launch(std::uint64_t seed) {
    journal_.Launch(seed);
    journal_.Start();
    journal_.Add(rules::JournalEvent::TutorialDone);
    journal_.Start();
    Replay();
  }
  // A later launch of an install past its tutorial.
  void Relaunch(std::uint64_t seed) {
    journal_.Launch(seed);
    journal_.Start();
    Replay();
  }
  void Register() {
    journal_.Add(rules::JournalEvent::Registered);
    Replay();
  }

  // Commands from `choose` until the battle ends (page 9).
  template <typename Choose>
  void PlayBattleWith(Choose choose) {
    for (int step = 0; step < 20000 && progress_.session.PageInt != 9; ++step)
      Press(progress_.session.PageInt == 2 ? choose(progress_.session) : rules::Command::Continue);
  }

  // One battle, from the page after the last one's end (or the first
  // encounter) to its own end (page 9), where the game sends its score: the
  // board score of its total.
  double PlayBattle() {
    if (progress_.session.PageInt == 9) Press(rules::Command::Continue);
    for (int step = 0; step < 2000; ++step) {
      const game::SessionState& s = progress_.session;
      if (s.PageInt == 9) return rules::BattleScore(s.SumDamage);
      Press(s.PageInt == 2 ? Commands[choices_.Range(0, 4)] : rules::Command::Continue);
    }
    throw std::runtime_error("the battle did not end");
  }

  // A command that moves the battle on, and the start it asks for.
  void Press(rules::Command command) {
    game::SessionState copy = progress_.session;
    if (!rules::Choose(copy, command)) return;  // the game journals nothing then
    journal_.Choose(command);
    journal_.Start();
    Replay();
  }

  const std::string& Journal() const { return journal_.Bytes(); }
  const rules::Progress& Progress() const { return progress_; }

 private:
  static constexpr rules::Command Commands[] = {rules::Command::Attack, rules::Command::Skill,
                                                rules::Command::Evade, rules::Command::Defend};

  void Replay() {
    const auto result =
        rules::Replay(progress_, std::string_view(journal_.Bytes()).substr(replayed_), secret_);
    if (!result.replayed) throw std::runtime_error("the journal did not replay: " + result.problem);
    replayed_ = journal_.Bytes().size();
  }

  rules::SeedSecret secret_;
  platform::Random choices_;
  rules::Progress progress_;
  rules::JournalBuilder journal_;
  std::size_t replayed_ = 0;
};

}  // namespace rankserver::testing
