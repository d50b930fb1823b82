#include "platform/ui/EngineComponents.h"

#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LineBreakText.h"
#include "platform/ui/Mask.h"
#include "platform/ui/OverlayTurn.h"
#include "platform/ui/PrepareCloudStore.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/VerticalLayout.h"

namespace platform {

void RegisterEngineComponents(ComponentRegistry& registry) {
  // Reusable: nothing outside a scene points at these.
  registry.RegisterReusable<Label>("Label");
  registry.RegisterReusable<LineBreakText>("LineBreakText");
  registry.RegisterReusable<Button>("Button");
  registry.RegisterReusable<Mask>("Mask");
  registry.RegisterReusable<VerticalLayout>("VerticalLayout");
  registry.Register<TextInput>("TextInput");  // the input remembers the focused one
  registry.Register<ScrollView>("ScrollView");
  registry.Register<AudioSource>("AudioSource");
  registry.Register<OverlayTurn>("OverlayTurn");
  registry.RegisterReusable<PrepareCloudStore>("PrepareCloudStore");
}

}  // namespace platform
