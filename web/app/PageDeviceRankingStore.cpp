#include "app/DeviceRankingStore.h"

#include "platform/cloud/FileCloudStore.h"

namespace app {

std::unique_ptr<platform::CloudStore> OpenDeviceRankingStore(const std::filesystem::path& dataDir,
                                                             platform::CloudRules rules) {
  return std::make_unique<platform::FileCloudStore>(dataDir / "ranking.json", std::move(rules));
}

}  // namespace app
