#include "presentation/LetterFader.h"

#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"
#include "presentation/CharFader.h"
#include "presentation/CharLimiter.h"

namespace presentation {

void LetterFader::Describe(platform::FieldBinder& binder) {
  binder.Float("CharFadeDuration", CharFadeDuration);
}

void LetterFader::OnEnable() {
  platform::GameObject& object = Object();
  // Scene data may place the modifiers itself, to order them before other
  // effects on the label; otherwise they are added behind the others.
  if (!CharLimiter) CharLimiter = object.GetComponent<presentation::CharLimiter>();
  if (!CharLimiter) CharLimiter = &object.AddComponent<presentation::CharLimiter>(GetEngine());
  if (!CharFader) CharFader = object.GetComponent<presentation::CharFader>();
  if (!CharFader) CharFader = &object.AddComponent<presentation::CharFader>(GetEngine());
  CharLimiter->SetEnabled(true);
  CharFader->SetEnabled(true);
}

void LetterFader::OnDisable() {
  if (CharLimiter) CharLimiter->SetEnabled(false);
  if (CharFader) CharFader->SetEnabled(false);
}

void LetterFader::ShowRevealStart() {
  CharLimiter->SetNumberOfLetters(currentLetterIndex + 1);
  CharFader->SetCharAlpha(currentLetterIndex, 0);
}

void LetterFader::PerformAnimation() {
  currentLetterIndex = 0;
  currentCharFadeTime = 0.0f;
}

}  // namespace presentation
