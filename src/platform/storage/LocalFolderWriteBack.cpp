#include "platform/storage/FolderWriteBack.h"

namespace platform {

// A synced folder of the desktop is already on its disk.
void WriteBackFolder(const std::filesystem::path&) {}

bool FolderWriteBackFailing(const std::filesystem::path&) { return false; }

}  // namespace platform
