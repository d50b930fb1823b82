#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/scene/Component.h"
#include "ranking/IScore.h"
#include "ranking/RankingBoards.h"
#include "ranking/TimeScore.h"
#include "session/ProcessRecords.h"

namespace platform {
class SceneManager;
}

namespace ranking {

// The road into the ranking board. It lives in the battle scene, holds the
// authored board list, and on a send keeps the board and the score and loads
// scene "Ranking" on top, which reads them when it starts. The battle scene
// stays loaded beneath, untouched.
class RankingLoader final : public platform::Component {
 public:
  explicit RankingLoader(ranking::RankingBoards boards) : RankingBoards(std::move(boards)) {}
  ~RankingLoader() override;

  void Start() override;
  void OnDestroy() override;

  // The live loader of the loaded scenes, or none after an error in the log.
  // The scenes are named because there is no global engine to ask.
  static RankingLoader* Instance(const platform::SceneManager& scenes);

  // Shows the board with a number score, or with a duration. They throw
  // std::invalid_argument when the board holds the other kind of score.
  void SendScoreAndShowRanking(double score, std::int32_t boardId = 0);
  void SendScoreAndShowRanking(Ticks time, std::int32_t boardId = 0);

  const ranking::RankingBoards RankingBoards;
  std::optional<RankingInfo> CurrentRanking;
  std::shared_ptr<const IScore> LastScore;

 private:
  void SendScoreAndShowRanking(std::shared_ptr<const IScore> score, const RankingInfo& board);

  static inline RankingLoader*& instance = game::Records().rankingLoaderInstance;
};

}  // namespace ranking
