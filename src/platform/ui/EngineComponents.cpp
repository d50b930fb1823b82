#include "platform/ui/EngineComponents.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"

namespace platform {

void RegisterEngineComponents(ComponentRegistry& registry) {
  registry.Register<Label>("Label");
  registry.Register<Button>("Button");
  registry.Register<TextInput>("TextInput");
}

}  // namespace platform
