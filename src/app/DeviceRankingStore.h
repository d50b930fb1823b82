#pragma once

#include <filesystem>
#include <memory>

#include "platform/cloud/CloudRules.h"
#include "platform/cloud/CloudStore.h"

namespace app {

// The ranking's store in the player's data folder, for a run that names no
// server: SQLite (DeviceRankingStore.cpp), or on the page a JSON file
// (web/app/PageDeviceRankingStore.cpp), which keeps SQLite out of what a
// first visit downloads.
std::unique_ptr<platform::CloudStore> OpenDeviceRankingStore(const std::filesystem::path& dataDir,
                                                             platform::CloudRules rules);

}  // namespace app
