#include "presentation/TextFader.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/LineBreakText.h"
#include "presentation/CharFader.h"
#include "presentation/CharLimiter.h"

namespace presentation {

void TextFader::Describe(platform::FieldBinder& binder) {
  LetterFader::Describe(binder);
  if (!Object().GetComponent<platform::LineBreakText>())
    throw platform::SceneError("scene \"" + Object().OwnerScene().Name() + "\": object \"" +
                               Object().Name() +
                               "\", component \"TextFader\": needs a LineBreakText on the same "
                               "object");
}

void TextFader::OnEnable() {
  LetterFader::OnEnable();
  LineBreakText = Object().GetComponent<platform::LineBreakText>();
  ShowRevealStart();
}

void TextFader::Update(float deltaTime) {
  if (!LineBreakText) return;
  CharLimiter->SetNumberOfLetters(currentLetterIndex + 1);
  currentCharFadeTime += deltaTime;
  CharFader->SetCharAlpha(currentLetterIndex, 0);
  if (currentCharFadeTime / CharFadeDuration >= 1.0f) {
    ++currentLetterIndex;
    currentCharFadeTime = 0.0f;
    if (currentLetterIndex >= LineBreakText->Length()) SetEnabled(false);
  }
}

}  // namespace presentation
