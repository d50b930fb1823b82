#pragma once

#include "presentation/LetterFader.h"

namespace platform {
class LineBreakText;
}

namespace presentation {

// The letter-by-letter reveal of the Japanese battle message, on the
// line-breaking text of the same object: one more letter every
// CharFadeDuration seconds, the newest one held transparent until the next
// appears, like a typewriter. It switches itself off once the whole message
// shows; the battle display reads that to bring up the continue arrow.
class TextFader final : public LetterFader {
 public:
  void Describe(platform::FieldBinder& binder) override;
  void OnEnable() override;
  void Update(float deltaTime) override;

  platform::LineBreakText* LineBreakText = nullptr;
};

}  // namespace presentation
