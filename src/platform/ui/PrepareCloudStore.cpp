#include "platform/ui/PrepareCloudStore.h"

#include "platform/cloud/CloudStore.h"
#include "platform/core/Engine.h"

namespace platform {

void PrepareCloudStore::OnEnable() {
  Engine& engine = GetEngine();
  if (!engine.Cloud()) return;
  // The engine outlives its resting work; a store already open does nothing.
  engine.WhenResting([&engine] {
    if (engine.Cloud()) engine.Cloud()->Prepare();
  });
}

}  // namespace platform
