#pragma once

#include <memory>
#include <string>

#include "verify/InstallStore.h"

namespace rankserver {

// The installs' store beside the records that --db names: for sqlite:PATH
// the file PATH.installs, for PostgreSQL the same database.
std::unique_ptr<InstallStore> OpenInstallStore(const std::string& db);

}  // namespace rankserver
