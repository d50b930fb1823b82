#include "app/DeviceRankingStore.h"

#include "platform/cloud/SqliteCloudStore.h"

namespace app {

std::unique_ptr<platform::CloudStore> OpenDeviceRankingStore(const std::filesystem::path& dataDir,
                                                             platform::CloudRules rules) {
  return std::make_unique<platform::SqliteCloudStore>(dataDir / "ranking.sqlite", std::move(rules));
}

}  // namespace app
