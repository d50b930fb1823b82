#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/LabelText.h"
#include "platform/review/ReviewService.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace platform {
class GameObject;
class Random;
class Label;
class LineBreakText;
}  // namespace platform

namespace rules {
struct Blow;
struct TurnOutcome;
enum class Face;
enum class Sound;
}  // namespace rules

namespace presentation {
class HitEffect;
class TextFader;
class TextFaderE;
}  // namespace presentation

namespace game {

struct GameTexts;

// The battle scene's controller. Every load of the battle scene runs its
// start step once: the status derivation, the first-start tutorial gate, the
// page that PageInt names, and the derivation again. Its fields are the
// battle screen's objects, filled in from scene data.
class Main final : public platform::Component {
 public:
  static constexpr int CharacterCount = 10;
  // The objects of character c's pictures in the battle: its bodies, strong
  // to beaten (1..3), and its faces, calm and hit (1..2).
  static std::string EnemyBodyName(int character, int body) {
    return "Kyara" + std::to_string(character) + std::to_string(body);
  }
  static std::string EnemyFaceName(int character, int face) {
    return "Kao" + std::to_string(character) + std::to_string(face);
  }

  explicit Main(const GameTexts& texts) : texts_(texts) {}

  void Describe(platform::FieldBinder& binder) override;
  void Start() override;
  // The battle display: timed page effects and the refresh of every label.
  void Update(float deltaTime) override;
  // The page's timed effect (BattleDisplay.cpp); the labels follow the session.
  platform::StepDue NextUpdateDue() const override;
  void Rested(float seconds) override;

  // Brings the derived part of the session up to date and shows it.
  void Status();
  // Starts the current enemy's music through the persistent holder.
  void BGM();
  // Works out the stamina cost of the current action into StmTurn.
  void StmGage();
  // Writes the page's message into the label of the display language.
  void ShowMessage(const std::string& text);

  // The pages of a battle, carried out at scene start.
  void Page1();
  void Page2();
  void Page3();
  void Page4();
  void Page5();
  void Page6();
  void Page7();
  void Page8();
  void Page9();
  void Page10();

  // Asks the review service for its dialog; the battle-end page starts it
  // once per install. It ends with this controller.
  platform::Routine GetRewiew();
  // The review service's client, and the ticket of the dialog it runs.
  std::unique_ptr<platform::review::ReviewManager> _reviewManager;
  std::optional<platform::review::ReviewInfo> _playReviewInfo;

  // The message area: the message in either language and the continue arrow.
  // The Japanese message, broken into lines by Japanese rules.
  platform::LineBreakText* MainTxt = nullptr;
  platform::Label* MainTxtE = nullptr;
  presentation::TextFader* TextFader = nullptr;
  // The English message's fader, which the arrow waits for in English mode.
  presentation::TextFaderE* TextFaderE = nullptr;
  platform::GameObject* Yazirushi = nullptr;
  // The continue control that carries the button bound to Page1Go.
  platform::GameObject* BTN = nullptr;
  // The panels of the pages: the standing battle (00), the message (01),
  // the commands (02), two empty ones the scene keeps (03, 04), the
  // tutorial (05).
  platform::GameObject* PageObj00 = nullptr;
  platform::GameObject* PageObj01 = nullptr;
  platform::GameObject* PageObj02 = nullptr;
  platform::GameObject* PageObj03 = nullptr;
  platform::GameObject* PageObj04 = nullptr;
  platform::GameObject* PageObj05 = nullptr;
  // The battle panel: the heroine's pictures, standing and down, calm and hit.
  platform::GameObject* Zibun01 = nullptr;
  platform::GameObject* Zibun02 = nullptr;
  platform::GameObject* ZibunKao01 = nullptr;
  platform::GameObject* ZibunKao02 = nullptr;
  // Enemy pictures by character 1..10: bodies 1..3 (strong, weakened,
  // beaten) and faces 1..2 (normal, hit); index 0 is unused.
  std::array<std::array<platform::GameObject*, 4>, CharacterCount + 1> Kyara{};
  std::array<std::array<platform::GameObject*, 3>, CharacterCount + 1> Kao{};
  // The battle panel's labels: level, enemy hit points, the battle's
  // levels so far, the heroine's statistics.
  platform::Label* LvTxt = nullptr;
  platform::Label* TekiHPTxt = nullptr;
  platform::Label* GameOverLevelUpTxt = nullptr;
  platform::Label* HPTxt = nullptr;
  platform::Label* STMTxt = nullptr;
  platform::Label* STRTxt = nullptr;
  platform::Label* AGITxt = nullptr;
  platform::Label* LUCTxt = nullptr;
  // The command panel: the skill's cool-down caption, and the cover that
  // dims the skill button while it cools down.
  platform::Label* SkillCoolTxt = nullptr;
  platform::GameObject* SkillCoolCover = nullptr;
  // The battle-end panel: the ranking button, the rewarded ad's offer.
  platform::GameObject* RankObj = nullptr;
  platform::GameObject* AdsBtn = nullptr;
  platform::GameObject* TapAdsBtn = nullptr;
  platform::GameObject* AdsText = nullptr;
  // The option menu.
  platform::GameObject* OptionObj = nullptr;
  // The status screen.
  platform::Label* HPTxt2 = nullptr;
  platform::Label* STMTxt2 = nullptr;
  platform::Label* STRTxt2 = nullptr;
  platform::Label* AGITxt2 = nullptr;
  platform::Label* LUCTxt2 = nullptr;
  platform::Label* LvTxt2 = nullptr;
  platform::Label* StatusTxt = nullptr;
  platform::Label* StResetTxt = nullptr;
  platform::GameObject* StResetObj = nullptr;
  platform::GameObject* StatusT5 = nullptr;
  platform::GameObject* StatusT50 = nullptr;
  platform::GameObject* StatusT500 = nullptr;
  // The flashes of the heroine's blows (Kuro) and of the enemy's that land (Kuro2).
  platform::GameObject* Kuro = nullptr;
  platform::GameObject* Kuro2 = nullptr;
  // Music and sound objects, heard and not seen.
  // The music objects BGM1..BGM10 by character; index 0 is unused.
  std::array<platform::GameObject*, CharacterCount + 1> BGMTracks{};
  platform::GameObject* SE1 = nullptr;
  platform::GameObject* SE2 = nullptr;
  platform::GameObject* SE3 = nullptr;
  platform::GameObject* SE6 = nullptr;
  platform::GameObject* SE7 = nullptr;
  platform::GameObject* SucessSE = nullptr;
  platform::GameObject* GameOverSE = nullptr;
  platform::GameObject* SEObj = nullptr;
  platform::GameObject* BGMObj = nullptr;
  // How a blow lands: the picture shakes, the damage rises from it.
  presentation::HitEffect* HitEffect = nullptr;
  // Timers in seconds; every load of the scene starts them afresh.
  float T1 = 0.08f;
  float T2 = 0.1f;
  float T3 = 0.08f;
  float T5 = 1.0f;
  float T6 = 0.4f;
  float T99 = 0.2f;
  // Stamina cost of the current action.
  std::int32_t StmTurn = 0;

 private:
  void CarryOutPage(std::int32_t page);
  // The rules' own random stream (session/ProcessRecords.h).
  static platform::Random& Dice();
  // What a page's outcome shows: its sound (while effects are on), the
  // heroine's face, the blow with its damage text, a stance's message.
  void PlaySound(rules::Sound sound);
  void ShowFace(rules::Face face);
  void ShowBlow(const rules::Blow& blow, const std::string& damage);
  void ShowStance(const rules::TurnOutcome& outcome);
  // The battle display's two steps, run by Update.
  void PlayPageEffect(float deltaTime);
  void RefreshLabels();

  const GameTexts& texts_;
  // Reused by the label refresh, so that frames do not allocate.
  LabelText labelText_;
};

}  // namespace game
