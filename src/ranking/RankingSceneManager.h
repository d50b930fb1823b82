#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/cloud/CloudObject.h"
#include "platform/scene/Component.h"
#include "ranking/IScore.h"
#include "ranking/RankingInfo.h"
#include "session/ProcessRecords.h"

namespace platform {
class Button;
class GameObject;
class Label;
class TextInput;
}  // namespace platform

namespace game {
struct GameTexts;
}

namespace ranking {

// The controller of scene "Ranking": shows the score being sent, the
// player's registered record and rank, and the first thirty records of the
// board, then sends the player's record once per visit. It reads the board
// and the score from the loader and never touches the battle's session. The
// rank numbers are process-wide and outlive every visit.
class RankingSceneManager final : public platform::Component {
 public:
  static constexpr const char* OBJECT_ID = "objectId";
  static constexpr const char* COLUMN_SCORE = "score";
  static constexpr const char* COLUMN_NAME = "name";
  // The rank counts always ask this class, whatever the board.
  static constexpr const char* RANK_CLASS = "HiScore";
  static constexpr std::int32_t BOARD_ROWS = 30;

  // The player's rank and the number of ranked records, each plus 1; 0 while
  // not yet known.
  static inline float& RankingInt = game::Records().rankingSceneManager.RankingInt;
  static inline float& RankingAllInt = game::Records().rankingSceneManager.RankingAllInt;

  // homeOrigin: the origin of the store the build ranks at when nothing
  // else is named (empty: the device), whose ids keep the old key.
  RankingSceneManager(const game::GameTexts& texts, std::string homeOrigin)
      : texts_(texts), homeOrigin_(std::move(homeOrigin)) {}

  void Describe(platform::FieldBinder& binder) override;
  void Start() override;
  // The rank label, every frame.
  void Update(float deltaTime) override;
  // It follows what handlers and answers change.
  platform::StepDue NextUpdateDue() const override { return platform::DueOnEvent; }

  // The id of the player's record on this board at this store, kept in
  // PlainPrefs (RecordIdKey).
  std::optional<std::string> ObjectID();
  void SetObjectID(const std::optional<std::string>& value);
  std::string BoardIdPrefsKey() const;
  std::string InputtedNameForSave() const;

  void SendScore();
  void OnCloseButtonClick();
  void MaskOffOn();

  platform::Label* captionLabel = nullptr;
  platform::Label* scoreLabel = nullptr;
  platform::Label* highScoreLabel = nullptr;
  platform::TextInput* nameInputField = nullptr;
  platform::Button* sendScoreButton = nullptr;
  platform::Button* closeButton = nullptr;
  platform::GameObject* scrollViewContent = nullptr;
  // Template names of the scene's rows.
  std::string rankingNodeTemplate = "RankingNode";
  std::string readingNodeTemplate = "ReadingNode";
  std::string notFoundNodeTemplate = "NotFoundNode";
  std::string unavailableNodeTemplate = "UnavailableNode";
  platform::Label* RankingTxt = nullptr;

 private:
  platform::Routine GetHighScoreAndRankingBoard();
  platform::Routine SendScoreEnumerator();
  // Sets *finished once the rows are in place, for the routine that waits.
  platform::Routine LoadRankingBoard(std::shared_ptr<bool> finished);

  void IssueRankCounts();
  const std::string& Text(const std::string& key) const;
  // A stored value as text: texts as they are, numbers in the device's format.
  std::string ValueText(const platform::CloudObject& object, const char* key) const;
  std::string ScoreTextOf(const platform::CloudObject& object) const;

  const game::GameTexts& texts_;
  std::string homeOrigin_;
  std::optional<std::string> _objectid;
  RankingInfo _board;
  std::shared_ptr<const IScore> _lastScore;
  std::shared_ptr<platform::CloudObject> _cloudRecord;
};

}  // namespace ranking
