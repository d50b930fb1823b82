#pragma once

#include <cstdint>

#include "platform/scene/Component.h"

namespace presentation {

class CharFader;
class CharLimiter;

// What the two message faders share: the time per letter, the two mesh
// modifiers they drive on their label (found on the object, or added when
// missing), and the letter being revealed with the time spent on it. Each
// fader's own step decides how a letter appears.
class LetterFader : public platform::Component {
 public:
  void Describe(platform::FieldBinder& binder) override;
  void OnEnable() override;
  // Switches both modifiers off, so the whole text is drawn again.
  void OnDisable() override;

  // Restarts the reveal at letter 0 with no time spent on it.
  void PerformAnimation();

  float CharFadeDuration = 0.1f;
  presentation::CharLimiter* CharLimiter = nullptr;
  presentation::CharFader* CharFader = nullptr;
  // Counted in 16-bit text units, as the label's mesh counts letters.
  std::int32_t currentLetterIndex = 0;
  float currentCharFadeTime = 0.0f;

 protected:
  // Limits the label to the letter being revealed, held transparent, as the
  // first step leaves it: a label enabled between steps (a page whose panel
  // comes up after the faders' turn) is then never drawn in full first.
  void ShowRevealStart();
};

}  // namespace presentation
