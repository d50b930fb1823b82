// The three routines of the ranking scene: the opening look-up of the
// player's record and the board, the board's (re)load, and the send. The
// replies they wait for are held in the routine's own frame and the waits
// only look at them; the waits are named, not temporaries, because g++ 12
// mishandles a temporary awaiter with a destructor inside co_await.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "ranking/RankingNode.h"
#include "ranking/RankingSceneManager.h"
#include "ranking/RowName.h"
#include "ranking/StoreReplies.h"
#include "session/GameTexts.h"
#include "session/SessionState.h"
#include "session/TextKeys.h"

namespace ranking {

platform::Routine RankingSceneManager::GetHighScoreAndRankingBoard() {
  scoreLabel->SetText(_lastScore->TextForDisplay());
  // The board's name is content in Japanese; the English one is a text of
  // its class.
  const std::string englishName = "ranking.board." + _board.ClassName;
  const std::string& boardName = game::Session().EigoF && texts_.en.Has(englishName)
                                     ? texts_.en.Get(englishName)
                                     : _board.BoardName;
  std::string caption = Text(game::TextKeys::RankingCaption);
  if (auto at = caption.find("{0}"); at != std::string::npos) caption.replace(at, 3, boardName);
  captionLabel->SetText(caption);
  highScoreLabel->SetText(Text(game::TextKeys::RankingReading));
  // With no id kept, the empty id matches no record.
  auto record = IssueFind(
      GetEngine().Cloud(),
      platform::CloudQuery(_board.ClassName).WhereEqualTo(OBJECT_ID, ObjectID().value_or("")));
  platform::WaitForAnswer recordFound{[reply = record.get()] { return reply->done; }};
  co_await recordFound;

  const std::size_t found = record->error ? 0 : record->found.size();
  if (found == 0) {
    highScoreLabel->SetText(Text(game::TextKeys::RankingNoRecord));
  } else {
    _cloudRecord = std::make_shared<platform::CloudObject>(record->found.front());
    highScoreLabel->SetText(ScoreTextOf(*_cloudRecord));
    nameInputField->SetText(ValueText(*_cloudRecord, COLUMN_NAME));
  }
  auto boardLoaded = std::make_shared<bool>(false);
  StartRoutine(LoadRankingBoard(boardLoaded));
  platform::WaitForAnswer boardShown{[loaded = boardLoaded.get()] { return *loaded; }};
  co_await boardShown;

  if (!_cloudRecord) {
    sendScoreButton->SetInteractable(true);
    co_return;
  }
  auto registered =
      _board.BuildScore(ValueText(*_cloudRecord, COLUMN_SCORE), GetEngine().Culture());
  if (!registered) co_return;  // an unreadable record: the button stays off
  const bool improved = _board.Order == ScoreOrder::OrderByDescending
                            ? registered->Value() < _lastScore->Value()
                            : _lastScore->Value() < registered->Value();
  sendScoreButton->SetInteractable(improved);
  const platform::NumberFormat& numbers = GetEngine().Numbers();
  platform::LogInfo("登録済みスコア:" + numbers.General(registered->Value(), 15) +
                    " 今回スコア:" + numbers.General(_lastScore->Value(), 15) +
                    " ハイスコア更新:" + (sendScoreButton->Interactable() ? "True" : "False"));
  // A worse score may be sent as well: the comparison only informs the log.
  sendScoreButton->SetInteractable(true);
}

platform::Routine RankingSceneManager::LoadRankingBoard(std::shared_ptr<bool> finished) {
  platform::SceneManager& scenes = GetEngine().Scenes();
  platform::Scene& scene = Object().OwnerScene();
  const auto& rows = scrollViewContent->Children();
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    if (!(*it)->IsDestroyed()) scenes.Destroy(**it);
  platform::GameObject* reading = &scene.Instantiate(readingNodeTemplate, scrollViewContent);
  MaskOffOn();
  const bool descending = _board.Order == ScoreOrder::OrderByDescending;
  auto board = IssueFind(
      GetEngine().Cloud(),
      platform::CloudQuery(_board.ClassName).OrderBy(COLUMN_SCORE, descending).Limit(BOARD_ROWS));
  platform::WaitForAnswer boardFound{[reply = board.get()] { return reply->done; }};
  co_await boardFound;

  const std::size_t found = board->error ? 0 : board->found.size();
  platform::LogInfo("データ取得 : " + std::to_string(found) + "件");
  scenes.Destroy(*reading);
  if (board->error) {
    scene.Instantiate(unavailableNodeTemplate, scrollViewContent);
  } else if (found < 1) {
    scene.Instantiate(notFoundNodeTemplate, scrollViewContent);
  } else {
    int rank = 0;
    for (const platform::CloudObject& object : board->found) {
      platform::GameObject& row = scene.Instantiate(rankingNodeTemplate, scrollViewContent);
      if (auto* node = row.GetComponent<RankingNode>()) {
        node->NoText->SetText(std::to_string(++rank));
        ShowNameInRow(*node->NameText, ValueText(object, COLUMN_NAME));
        node->ScoreText->SetText(ScoreTextOf(object));
      }
    }
  }
  *finished = true;
}

platform::Routine RankingSceneManager::SendScoreEnumerator() {
  sendScoreButton->SetInteractable(false);
  highScoreLabel->SetText(Text(game::TextKeys::RankingSending));
  if (!_cloudRecord) {
    _cloudRecord = std::make_shared<platform::CloudObject>(_board.ClassName);
    _cloudRecord->SetObjectId(ObjectID());
  }
  _cloudRecord->Set(COLUMN_NAME, InputtedNameForSave());
  _cloudRecord->Set(COLUMN_SCORE, _lastScore->Value());
  platform::CloudStore* store = GetEngine().Cloud();
  auto saved = IssueSave(store, _cloudRecord);
  platform::WaitForAnswer firstSave{[reply = saved.get()] { return reply->done; }};
  co_await firstSave;

  std::optional<platform::CloudError> error = saved->error;
  if (error && error->kind == platform::CloudError::Kind::UnknownObject) {
    // The kept record is gone from the store: make a new one.
    _cloudRecord->SetObjectId(std::nullopt);
    auto again = IssueSave(store, _cloudRecord);
    platform::WaitForAnswer secondSave{[reply = again.get()] { return reply->done; }};
    co_await secondSave;
    error = again->error;
    if (error) SetObjectID(std::nullopt);  // the kept id names nothing any more
  }
  if (error) {
    // The store could not be reached or refused the values. The kept id
    // still names the player's record, so it stays, and the player may try
    // again rather than be told that the score was sent.
    platform::LogWarning("ranking send error: " + error->message);
    highScoreLabel->SetText(Text(game::TextKeys::RankingSendFailed));
    sendScoreButton->SetInteractable(true);
    co_return;
  }

  SetObjectID(_cloudRecord->ObjectId());
  highScoreLabel->SetText(_lastScore->TextForDisplay());
  auto boardLoaded = std::make_shared<bool>(false);
  StartRoutine(LoadRankingBoard(boardLoaded));
  platform::WaitForAnswer boardReloaded{[loaded = boardLoaded.get()] { return *loaded; }};
  co_await boardReloaded;
}

}  // namespace ranking
