#include "app/LaunchChecks.h"

#include <string>

#include "game/TextKeysInUse.h"
#include "platform/ads/HouseAds.h"
#include "platform/review/InGameReview.h"
#include "session/SceneNames.h"

namespace app {

void CheckNamesUsedInCode(const game::GameTexts& texts, const platform::SceneLibrary& scenes) {
  std::string missing;
  auto note = [&](const std::string& what) { missing += (missing.empty() ? "" : ", ") + what; };
  for (const std::string& key : game::TextKeysInUse()) {
    if (!texts.ja.Has(key)) note("text \"" + key + "\" (ja)");
    if (!texts.en.Has(key)) note("text \"" + key + "\" (en)");
  }
  for (const char* scene : game::SceneNames::All)
    if (!scenes.Exists(scene)) note("scene \"" + std::string(scene) + "\"");
  for (const char* scene :
       {platform::review::InGameReview::DialogScene, platform::ads::HouseAds::OverlayScene})
    if (!scenes.Exists(scene)) note("scene \"" + std::string(scene) + "\"");
  if (!missing.empty())
    throw MissingNamesError("names used by the code are missing from the assets: " + missing);
}

}  // namespace app
