#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace game {
struct GameTexts;
}

namespace presentation {

// Gives the label (or the input's placeholder) on the same object its text
// from the text files, in the language EigoF chooses, so that a fixed text
// of scene data exists in Japanese and English like every other. The key is
// checked against both languages when the scene data loads. A text with a
// {stage} placeholder takes the scene data's `stage`.
class TextKey final : public platform::Component {
 public:
  explicit TextKey(const game::GameTexts& texts) : texts_(texts) {}

  void Describe(platform::FieldBinder& binder) override;
  // When the object is first shown, so a row made from a template is never
  // drawn in the other language first.
  void Awake() override;

  std::string key;
  std::string stage;

 private:
  const game::GameTexts& texts_;
};

}  // namespace presentation
