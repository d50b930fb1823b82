#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ServerProcess.h"
#include "platform/cloud/CloudStore.h"
#include "platform/core/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextInput.h"
#include "rules/BattleEndRules.h"
#include "support/GameHarness.h"

namespace testsupport {

// The game's steps against a real ranking server run with --verified-scores.
inline std::filesystem::path RankingServerBinary() {
  return std::filesystem::path(SOLMEA_BINARY).parent_path() / "solmea-ranking-server";
}

// Plays frames until `done`, each waiting a moment for the server's
// answers (which come within the store's time-outs).
template <typename Done>
void Until(GameHarness& game, Done done) {
  while (!done()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    game.Frame();
  }
}

// Plays on to the next battle's end (page 9): its board score.
inline double PlayToBattleEnd(GameHarness& game, platform::Random& choices) {
  static constexpr const char* Commands[] = {"TujoATK", "SkillGo", "KaihiGo", "BogyoGo"};
  if (game.State().PageInt == 9) game.Press("Page1Go");
  for (int step = 0; step < 400 && game.State().PageInt != 9; ++step)
    game.Press(game.State().PageInt == 2 ? Commands[choices.Range(0, 4)] : "Page1Go");
  EXPECT_EQ(game.State().PageInt, 9) << "the battle ended";
  return rules::BattleScore(game.State().SumDamage);
}

// Battles on to one whose total is not 0 (a total of 0 is anyone's).
inline double PlayToScoringBattleEnd(GameHarness& game, platform::Random& choices) {
  double score = 0;
  for (int battle = 0; battle < 10 && score == 0; ++battle) score = PlayToBattleEnd(game, choices);
  EXPECT_GT(score, 0) << "a battle that landed a blow";
  return score;
}

// Sends the battle's total as a player does: the battle-end page's button
// opens the board, a name once the board takes a send, the board's send
// button, and back to the battle once the board has its answer.
inline void Send(GameHarness& game) {
  game.Press("OnlineSend");
  const auto sendButton = [&] { return game.Object("SendBtn").GetComponent<platform::Button>(); };
  Until(game,
        [&] { return game.App().Engine().Scenes().Find("SendBtn") && sendButton()->CanPress(); });
  game.Object("NameInput").GetComponent<platform::TextInput>()->SetText("ミオナ");
  game.Press("SendScore");
  platform::CloudStore& cloud = *game.App().Engine().Cloud();
  Until(game, [&] { return !cloud.Working() && game.Text("HighScoreTxt") != "送信中..."; });
  game.Press("OnCloseButtonClick");
  game.Frame();
}

}  // namespace testsupport
