#include "ranking/RankingSceneManager.h"

#include "platform/cloud/CloudStore.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/FieldBinder.h"
#include "platform/storage/PlainPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Mask.h"
#include "platform/ui/TextInput.h"
#include "ranking/RankingLoader.h"
#include "ranking/RecordIdKey.h"
#include "session/GameTexts.h"
#include "session/SceneNames.h"
#include "session/SessionState.h"
#include "session/TextKeys.h"

namespace ranking {
namespace {

// The kept id is the write key of the player's record, so the log shows only
// whether one is kept and how it begins.
std::string Masked(const std::string& id) {
  if (id.empty()) return {};
  return id.size() > 4 ? id.substr(0, 4) + "…" : "…";
}

}  // namespace

void RankingSceneManager::Describe(platform::FieldBinder& b) {
  b.Ref("captionLabel", captionLabel);
  b.Ref("scoreLabel", scoreLabel);
  b.Ref("highScoreLabel", highScoreLabel);
  b.Ref("nameInputField", nameInputField);
  b.Ref("sendScoreButton", sendScoreButton);
  b.Ref("closeButton", closeButton);
  b.Object("scrollViewContent", scrollViewContent);
  b.Text("rankingNodeTemplate", rankingNodeTemplate);
  b.Text("readingNodeTemplate", readingNodeTemplate);
  b.Text("notFoundNodeTemplate", notFoundNodeTemplate);
  b.Text("unavailableNodeTemplate", unavailableNodeTemplate);
  b.Ref("RankingTxt", RankingTxt);
  b.Handler("SendScore", [this] { SendScore(); });
  b.Handler("OnCloseButtonClick", [this] { OnCloseButtonClick(); });
}

void RankingSceneManager::Start() {
  sendScoreButton->SetInteractable(false);
  RankingLoader* loader = RankingLoader::Instance(GetEngine().Scenes());
  if (!loader) return;
  if (!loader->CurrentRanking || !loader->LastScore) {
    platform::LogError("RankingSceneManager: the loader has sent no score, nothing to show");
    return;
  }
  _board = *loader->CurrentRanking;
  _lastScore = loader->LastScore;
  platform::LogInfo(BoardIdPrefsKey() + "=" +
                    Masked(GetEngine().Prefs().ReadText(BoardIdPrefsKey(), "")));
  StartRoutine(GetHighScoreAndRankingBoard());
  IssueRankCounts();
}

// Nothing waits for the counts; they only set the process-wide rank numbers,
// so they may well answer after the scene has closed.
void RankingSceneManager::IssueRankCounts() {
  platform::CloudStore* store = GetEngine().Cloud();
  if (!store) {
    platform::LogError("ranking get error1");
    if (RankingAllInt == 0.0f) platform::LogError("ranking get error2");
    return;
  }
  const double sumDamage = game::Session().SumDamage;
  store->Count(platform::CloudQuery(RANK_CLASS).WhereGreaterThan(COLUMN_SCORE, sumDamage),
               [](const std::optional<platform::CloudError>& error, std::int64_t count) {
                 if (error) {
                   platform::LogError("ranking get error1");
                   return;
                 }
                 platform::LogInfo("ranking get success1");
                 RankingInt = static_cast<float>(count + 1);
               });
  if (RankingAllInt != 0.0f) return;
  store->Count(platform::CloudQuery(RANK_CLASS).WhereGreaterThan(COLUMN_SCORE, 0.0),
               [](const std::optional<platform::CloudError>& error, std::int64_t count) {
                 if (error) {
                   platform::LogError("ranking get error2");
                   return;
                 }
                 platform::LogInfo("ranking get success2");
                 RankingAllInt = static_cast<float>(count + 1);
               });
}

void RankingSceneManager::Update(float) {
  if (RankingInt == 0.0f) {
    RankingTxt->SetText(Text(game::TextKeys::RankingRankUnknown));
    return;
  }
  const platform::NumberFormat& numbers = GetEngine().Numbers();
  RankingTxt->SetText(Text(game::TextKeys::RankingRankPrefix) + numbers.N0(RankingInt) +
                      Text(game::TextKeys::RankingRankMiddle) + numbers.N0(RankingAllInt) +
                      Text(game::TextKeys::RankingRankSuffix));
}

std::string RankingSceneManager::BoardIdPrefsKey() const {
  const platform::CloudStore* store = GetEngine().Cloud();
  return RecordIdKey(_board.ClassName, store ? store->Origin() : std::string(), homeOrigin_);
}

// No code deletes a key, so a kept id of none is stored as the empty text.
std::optional<std::string> RankingSceneManager::ObjectID() {
  if (!_objectid) {
    std::string kept = GetEngine().Prefs().ReadText(BoardIdPrefsKey(), "");
    if (!kept.empty()) _objectid = std::move(kept);
  }
  return _objectid;
}

// Flushed at once: a kept id lost with the process would orphan the record,
// and the next send would make a second one.
void RankingSceneManager::SetObjectID(const std::optional<std::string>& value) {
  if (value == _objectid) return;
  _objectid = value;
  platform::PlainPrefs& prefs = GetEngine().Prefs();
  prefs.WriteText(BoardIdPrefsKey(), value.value_or(""));
  prefs.Flush();
}

std::string RankingSceneManager::InputtedNameForSave() const {
  const std::string& name = nameInputField->Text();
  // The name is stored for every player to see, so it is the same in both
  // languages.
  return name.empty() ? texts_.Get(game::TextKeys::RankingNoName, false) : name;
}

void RankingSceneManager::SendScore() { StartRoutine(SendScoreEnumerator()); }

void RankingSceneManager::OnCloseButtonClick() {
  closeButton->SetInteractable(false);
  GetEngine().Scenes().UnloadScene(game::SceneNames::Ranking);
}

void RankingSceneManager::MaskOffOn() {
  platform::GameObject* viewport = scrollViewContent->Parent();
  auto* mask = viewport ? viewport->GetComponent<platform::Mask>() : nullptr;
  if (!mask) return;
  mask->SetEnabled(false);
  mask->SetEnabled(true);
}

// The board speaks the battle's language, as every text of the game does.
const std::string& RankingSceneManager::Text(const std::string& key) const {
  return texts_.Get(key, game::Session().EigoF);
}

std::string RankingSceneManager::ValueText(const platform::CloudObject& object,
                                           const char* key) const {
  const platform::CloudValue* value = object.Get(key);
  if (!value) return {};
  if (const auto* text = std::get_if<std::string>(value)) return *text;
  return GetEngine().Culture().RoundTrip(std::get<double>(*value));
}

std::string RankingSceneManager::ScoreTextOf(const platform::CloudObject& object) const {
  auto score = _board.BuildScore(ValueText(object, COLUMN_SCORE), GetEngine().Culture());
  return score ? score->TextForDisplay() : Text(game::TextKeys::RankingUnreadable);
}

}  // namespace ranking
