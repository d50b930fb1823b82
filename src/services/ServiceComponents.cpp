#include "services/ServiceComponents.h"

#include "services/ATT.h"
#include "services/AdMob.h"

namespace services {

void RegisterServiceComponents(platform::ComponentRegistry& registry,
                               const game::GameTexts& texts) {
  registry.Register("AdMob", [&texts] { return std::make_unique<AdMob>(texts); });
  registry.Register<ATT>("ATT");
}

}  // namespace services
