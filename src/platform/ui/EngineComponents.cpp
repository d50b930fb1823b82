#include "platform/ui/EngineComponents.h"

#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LineBreakText.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/VerticalLayout.h"

namespace platform {

void RegisterEngineComponents(ComponentRegistry& registry) {
  registry.Register<Label>("Label");
  registry.Register<LineBreakText>("LineBreakText");
  registry.Register<Button>("Button");
  registry.Register<TextInput>("TextInput");
  registry.Register<Mask>("Mask");
  registry.Register<VerticalLayout>("VerticalLayout");
  registry.Register<ScrollView>("ScrollView");
  registry.Register<AudioSource>("AudioSource");
}

}  // namespace platform
