#include "services/ServiceComponents.h"

#include "services/ATT.h"
#include "services/AdMob.h"
#include "services/HouseAdParts.h"
#include "services/TransferPanel.h"

namespace services {

void RegisterServiceComponents(platform::ComponentRegistry& registry,
                               const game::GameTexts& texts) {
  registry.Register("AdMob", [&texts] { return std::make_unique<AdMob>(texts); });
  registry.Register<ATT>("ATT");
  registry.Register<HouseAdLinks>("HouseAdLinks");
  registry.Register<RewardOffer>("RewardOffer");
  registry.Register("RewardText", [&texts] { return std::make_unique<RewardText>(texts); });
  registry.Register("TransferPanel", [&texts] { return std::make_unique<TransferPanel>(texts); });
}

}  // namespace services
