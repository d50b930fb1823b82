#include "presentation/TextKey.h"

#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "session/GameTexts.h"
#include "session/MessageTemplate.h"
#include "session/SessionState.h"

namespace presentation {

void TextKey::Describe(platform::FieldBinder& binder) {
  binder.Text("key", key);
  binder.Text("stage", stage);
  const auto fail = [&](const std::string& why) {
    throw platform::SceneError("scene \"" + Object().OwnerScene().Name() + "\": object \"" +
                               Object().Name() +
                               "\", component \"TextKey\", field \"key\": " + why);
  };
  if (!texts_.ja.Has(key) || !texts_.en.Has(key)) fail("no text \"" + key + "\" in both languages");
  if (!Object().GetComponent<platform::Label>() && !Object().GetComponent<platform::TextInput>())
    fail("needs a label or an input on the same object");
}

void TextKey::Awake() {
  const std::string text =
      stage.empty()
          ? texts_.Get(key, game::Session().EigoF)
          : game::FillTemplate(texts_.Get(key, game::Session().EigoF), {{"stage", stage}});
  if (auto* label = Object().GetComponent<platform::Label>()) label->SetText(text);
  if (auto* input = Object().GetComponent<platform::TextInput>()) input->SetPlaceholder(text);
}

}  // namespace presentation
