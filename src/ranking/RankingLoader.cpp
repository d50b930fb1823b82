#include "ranking/RankingLoader.h"

#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "ranking/NumberScore.h"
#include "session/SceneNames.h"

namespace ranking {

RankingLoader::~RankingLoader() {
  if (instance == this) instance = nullptr;
}

void RankingLoader::Start() { RankingBoards.CheckDuplicateClassName(); }

// A loader destroyed with its scene is no longer live; dropping it here keeps
// the cache from pointing at freed memory.
void RankingLoader::OnDestroy() {
  if (instance == this) instance = nullptr;
}

RankingLoader* RankingLoader::Instance(const platform::SceneManager& scenes) {
  if (instance && !instance->IsDestroyed()) return instance;
  instance = nullptr;
  for (platform::Scene* scene : scenes.LoadedScenes()) {
    scene->ForEachObject([](platform::GameObject& object) {
      if (instance || !object.IsShown()) return;
      instance = object.GetComponent<RankingLoader>();
    });
    if (instance) return instance;
  }
  platform::LogError("RankingLoaderis nothing");
  return nullptr;
}

void RankingLoader::SendScoreAndShowRanking(double score, std::int32_t boardId) {
  const auto board = RankingBoards.GetRankingInfo(boardId);
  if (!board) return;
  SendScoreAndShowRanking(
      std::make_shared<NumberScore>(score, board->CustomFormat, GetEngine().Culture()), *board);
}

void RankingLoader::SendScoreAndShowRanking(Ticks time, std::int32_t boardId) {
  const auto board = RankingBoards.GetRankingInfo(boardId);
  if (!board) return;
  SendScoreAndShowRanking(
      std::make_shared<TimeScore>(time, board->CustomFormat, GetEngine().Culture()), *board);
}

void RankingLoader::SendScoreAndShowRanking(std::shared_ptr<const IScore> score,
                                            const RankingInfo& board) {
  if (board.Type != score->Type()) throw std::invalid_argument("スコアの型が違います。");
  CurrentRanking = board;
  LastScore = std::move(score);
  GetEngine().Scenes().LoadScene(game::SceneNames::Ranking, platform::LoadMode::Additive);
}

}  // namespace ranking
