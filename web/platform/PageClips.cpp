// A page fetches its music and effects after the game's first frame
// (web/page-late-assets.js): a clip asked for before it has come is fetched
// before any other, and a track started once the page has put it in place.
#include <emscripten.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "platform/sdl/LateClips.h"

namespace {

// 1 while the page is still fetching the file at that path (it now fetches
// it first), 0 once it has it or when it never will.
EM_JS(int, solmea_page_await_clip, (const char* path), {
  return Module['solmeaLateAssets'] && Module['solmeaLateAssets'].await(UTF8ToString(path)) ? 1 : 0;
});

// Tells the page that a track it brought plays now.
EM_JS(void, solmea_page_track_started, (const char* path),
      { Module['solmeaLateAssets'].started(UTF8ToString(path)); });

std::map<std::string, std::function<bool()>>& Waiting() {
  static std::map<std::string, std::function<bool()>> waiting;
  return waiting;
}

}  // namespace

namespace platform::sdl {

bool AwaitLateClip(const std::filesystem::path& path, std::function<bool()> arrived) {
  if (solmea_page_await_clip(path.c_str()) == 0) return false;
  Waiting()[path.string()] = std::move(arrived);
  return true;
}

}  // namespace platform::sdl

// The page's word that a file it fetched lies in place: whatever waited for
// one that is there now starts.
extern "C" EMSCRIPTEN_KEEPALIVE void solmea_page_late_assets_arrived() {
  std::error_code ignored;
  for (auto waiting = Waiting().begin(); waiting != Waiting().end();) {
    if (!std::filesystem::is_regular_file(waiting->first, ignored)) {
      ++waiting;
      continue;
    }
    const std::string path = waiting->first;
    auto start = std::move(waiting->second);
    waiting = Waiting().erase(waiting);
    if (start()) solmea_page_track_started(path.c_str());
  }
}
