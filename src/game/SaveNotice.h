#pragma once

#include "platform/scene/Component.h"

namespace platform {
class GameObject;
class Label;
}  // namespace platform

namespace game {

struct GameTexts;

// Tells the player, in a short line over the screen, that progress cannot
// be saved (the disk or the browser's storage is full), and once a retry has
// got it saved, that it is saved again: each once, for a few seconds, not at
// every failed retry. What was told lives in the process's records, so a
// line still up goes on showing on the next scene loaded (every battle page
// is one) and a scene loaded while the save fails does not tell again.
class SaveNotice final : public platform::Component {
 public:
  explicit SaveNotice(const GameTexts& texts) : texts_(texts) {}

  void Describe(platform::FieldBinder& binder) override;
  void Start() override;
  void Update(float deltaTime) override;
  platform::StepDue NextUpdateDue() const override;
  void Rested(float seconds) override;

  // The line's label, hidden while there is nothing to tell.
  platform::Label* SaveNoticeTxt = nullptr;

  static constexpr float FailingSeconds = 5.0f;
  static constexpr float SavedSeconds = 3.0f;

 private:
  void Show();

  const GameTexts& texts_;
};

}  // namespace game
