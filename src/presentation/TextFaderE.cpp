#include "presentation/TextFaderE.h"

#include <algorithm>

#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Label.h"
#include "presentation/CharFader.h"
#include "presentation/CharLimiter.h"

namespace presentation {

void TextFaderE::Describe(platform::FieldBinder& binder) {
  LetterFader::Describe(binder);
  binder.Bool("IgnoreWhiteSpaces", IgnoreWhiteSpaces);
  binder.Bool("StartOnEnable", StartOnEnable);
  if (!Object().GetComponent<platform::Label>())
    throw platform::SceneError("scene \"" + Object().OwnerScene().Name() + "\": object \"" +
                               Object().Name() +
                               "\", component \"TextFaderE\": needs a label on the same object");
}

void TextFaderE::OnEnable() {
  LetterFader::OnEnable();
  text = Object().GetComponent<platform::Label>();
  if (StartOnEnable) PerformAnimation();
  ShowRevealStart();
}

platform::StepDue TextFaderE::NextUpdateDue() const {
  if (!text) return platform::DueOnEvent;
  if (!IgnoreWhiteSpaces) return platform::DueNow;
  const std::u16string_view units = text->Units();
  std::size_t next = static_cast<std::size_t>(std::max(currentLetterIndex, 0));
  while (next < units.size() && units[next] == u' ') ++next;
  return next < units.size() ? platform::DueNow : platform::DueOnEvent;
}

void TextFaderE::Update(float deltaTime) {
  if (!text) return;
  const std::u16string_view units = text->Units();
  const auto length = static_cast<std::int32_t>(units.size());
  if (IgnoreWhiteSpaces) {
    // Only U+0020 is skipped. At the end of the text (an empty text too)
    // there is nothing left to reveal, so the fader waits there.
    while (currentLetterIndex < length &&
           units[static_cast<std::size_t>(currentLetterIndex)] == u' ')
      ++currentLetterIndex;
    if (currentLetterIndex >= length) return;
  }

  CharLimiter->SetNumberOfLetters(currentLetterIndex + 1);
  currentCharFadeTime += deltaTime;
  const float r = currentCharFadeTime / CharFadeDuration;
  if (r < 1.0f) {
    const float share = r > 0.0f ? r : 0.0f;
    CharFader->SetCharAlpha(currentLetterIndex, static_cast<std::uint8_t>(std::min(
                                                    static_cast<int>(share * 255.0f), 255)));
    return;
  }
  CharFader->SetCharAlpha(currentLetterIndex, 255);
  ++currentLetterIndex;
  currentCharFadeTime = 0.0f;
  if (currentLetterIndex >= length) SetEnabled(false);
}

}  // namespace presentation
