#pragma once

#include "presentation/LetterFader.h"

namespace platform {
class Label;
}

namespace presentation {

// The letter-by-letter fade-in of the English battle message, on the plain
// label of the same object: each letter rises from transparent to opaque
// over CharFadeDuration seconds, and spaces take no time unless
// IgnoreWhiteSpaces is off. It switches itself off after the last letter;
// a text that ends in spaces keeps it on, waiting at the end.
class TextFaderE final : public LetterFader {
 public:
  void Describe(platform::FieldBinder& binder) override;
  void OnEnable() override;
  void Update(float deltaTime) override;
  // Every step while letters are left to reveal; waiting at the end, only
  // once a new text is set (in a step or an event).
  platform::StepDue NextUpdateDue() const override;

  platform::Label* text = nullptr;
  bool IgnoreWhiteSpaces = true;
  // Whether switching the fader on again starts the reveal over.
  bool StartOnEnable = true;
};

}  // namespace presentation
