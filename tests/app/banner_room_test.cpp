// The banners leave the game room on the window: at 540 x 960 and at
// 720 x 1280 (the game's own shape) no shown button and not the message box
// lies under a banner, on each screen a player reaches; on a window as tall
// as a phone (390 x 844) the banners lie in its bands, off the game.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/WindowGame.h"
#include "platform/core/Log.h"
#include "platform/scene/LayoutMath.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "support/NewProcess.h"
#include "support/TempDir.h"

namespace {

struct Screen {
  const char* name;
  const char* script;
};

const Screen Screens[] = {
    {"the first line", "save StartTuF true\nwait 3.7\n"},
    {"the commands",
     "save StartTuF true\nwait 3.7\ntap Page1Go\nwait 0.5\ntap Page1Go\nwait 0.5\n"},
    {"the option panel", "save StartTuF true\nwait 3.7\npress OptionBtn\nwait 0.2\n"},
    {"the status screen",
     "save StartTuF true\nsave StatusInt 20\nwait 3.7\npress StatusBtn\nwait 0.2\n"},
    {"a lost battle's end",
     "save StartTuF true\nsave ReviewInt 1\nwait 3.7\ntap Page1Go\nwait 0.5\n"
     "tap Page1Go\nwait 0.5\nset HP 0\ntap TujoATK\nwait 0.5\ntap Page1Go\n"
     "wait 1.5\n"},
    {"the gallery", "save StartTuF true\nsave ClearInt 3\nwait 3.7\ncall GallaryGo\nwait 0.5\n"},
};

TEST(BannerRoom, NoButtonAndNotTheMessageBoxUnderABannerOnTheWindow) {
  platform::SetLogThreshold(platform::LogLevel::Error);
  for (const auto& [width, height] :
       {std::pair{540, 960}, std::pair{720, 1280}, std::pair{390, 844}})
    for (const Screen& screen : Screens) {
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + ", " + screen.name);
      testsupport::NewProcess fresh;
      testsupport::TempDir data("solmea-banner-room");
      app::GameOptions options;
      options.dataDir = data.Path();
      options.seed = 7;
      app::WindowGame game(options,
                           app::WindowOptions{.width = width, .height = height, .offscreen = true});
      std::istringstream script(screen.script);
      std::ostringstream out, err;
      ASSERT_EQ(game.Play(script, out, err), 0) << err.str();
      const auto banners = game.Game().Layers().Ads().ShownBanners();
      ASSERT_EQ(banners.size(), 2u);
      // A window taller than the game has bands with room for the banners.
      if (height * 9 > width * 16) {
        EXPECT_LT(game.Game().Engine().Screen().Area().y, 0.0f) << "no band above the game";
        for (const auto& banner : banners)
          EXPECT_FALSE(banner.rect.Overlaps(platform::ReferenceScreen))
              << "a banner over the game at y " << banner.rect.y;
      }
      int checked = 0;
      for (platform::Scene* scene : game.Game().Engine().Scenes().LoadedScenes())
        scene->ForEachObject([&](platform::GameObject& object) {
          const auto* button = object.GetComponent<platform::Button>();
          const bool messageBox = object.Name() == "PageObj01";
          if (!object.IsShown() || !(messageBox || (button && button->CanPress()))) return;
          const platform::ScreenRect rect = platform::ScreenRectOf(object);
          if (rect.width >= 1080.0f && rect.height >= 1900.0f) return;  // a whole-screen cover
          ++checked;
          for (const auto& banner : banners)
            EXPECT_FALSE(rect.Overlaps(banner.rect))
                << object.Name() << " lies under the banner at y " << banner.rect.y;
        });
      EXPECT_GT(checked, 0);
    }
  platform::SetLogThreshold(platform::LogLevel::Info);
}

}  // namespace
