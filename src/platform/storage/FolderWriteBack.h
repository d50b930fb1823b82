#pragma once

#include <filesystem>

namespace platform {

// The last step of making a store's files durable once their folder is
// synced, taken by the platform's back end, chosen at link time: nothing
// more on a desktop, whose synced folder is on the disk
// (LocalFolderWriteBack.cpp); on a page the write-back of the folder into
// the browser's IndexedDB, which the page starts once the game's call has
// returned (web/platform/PageFolderWriteBack.cpp, web/page-pre.js).
void WriteBackFolder(const std::filesystem::path& folder);

// Whether the last write-back of the folder failed and none has landed
// since (a browser's storage that is full); never on a desktop. The page
// tries again by itself; the stores only pass the news on.
bool FolderWriteBackFailing(const std::filesystem::path& folder);

}  // namespace platform
