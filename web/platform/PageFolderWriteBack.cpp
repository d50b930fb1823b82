#include <emscripten/emscripten.h>

#include "platform/storage/FolderWriteBack.h"

namespace platform {

// The page's start-up (web/page-pre.js) keeps the data folder in IndexedDB
// and offers its write-back; node's headless driver writes its files
// straight to the disk and offers none.
void WriteBackFolder(const std::filesystem::path& folder) {
  EM_ASM(
      {
        if (Module['solmeaWriteBack']) Module['solmeaWriteBack'](UTF8ToString($0));
      },
      folder.c_str());
}

bool FolderWriteBackFailing(const std::filesystem::path& folder) {
  return EM_ASM_INT(
             {
               return Module['solmeaWriteBackFailing'] &&
                              Module['solmeaWriteBackFailing'](UTF8ToString($0))
                          ? 1
                          : 0;
             },
             folder.c_str()) != 0;
}

}  // namespace platform
