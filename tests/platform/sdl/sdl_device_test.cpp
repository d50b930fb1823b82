// The device of a desktop window, on SDL's offscreen video driver with a
// hidden window.
#include "platform/sdl/SdlDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/ScopedEnv.h"

namespace {

using platform::PixelRect;
using platform::SleepTimeout;
using platform::sdl::SdlDevice;

class SdlDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.Set("SDL_VIDEODRIVER", "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("test", 0, 0, 360, 640, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (window_) SDL_DestroyWindow(window_);
    SDL_ResetHint(SDL_HINT_PREFERRED_LOCALES);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  testsupport::ScopedEnv env_;
  SDL_Window* window_ = nullptr;
};

bool operator==(const PixelRect& a, const PixelRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST_F(SdlDeviceTest, TheScreenIsTheWindowsDrawableAsItIsNow) {
  SdlDevice device(window_, "");
  EXPECT_EQ(device.ScreenWidth(), 360);
  EXPECT_EQ(device.ScreenHeight(), 640);
  EXPECT_TRUE(device.SafeArea() == (PixelRect{0, 0, 360, 640}));

  SDL_SetWindowSize(window_, 720, 1280);
  EXPECT_EQ(device.ScreenWidth(), 720);
  EXPECT_EQ(device.ScreenHeight(), 1280);
  EXPECT_TRUE(device.SafeArea() == (PixelRect{0, 0, 720, 1280}));
}

TEST_F(SdlDeviceTest, TheScreenSaverIsTheSystemsUntilTheGameHoldsItOff) {
  SDL_DisableScreenSaver();  // as SDL leaves it when video starts
  SdlDevice device(window_, "");
  EXPECT_EQ(device.GetSleepTimeout(), SleepTimeout::SystemSetting);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());

  device.SetSleepTimeout(SleepTimeout::NeverSleep);
  EXPECT_EQ(device.GetSleepTimeout(), SleepTimeout::NeverSleep);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());

  device.SetSleepTimeout(SleepTimeout::SystemSetting);
  EXPECT_EQ(device.GetSleepTimeout(), SleepTimeout::SystemSetting);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(SdlDeviceTest, TheLanguageIsTheOneGivenNotSdlsOwnReading) {
  struct Case {
    const char* locale;
    const char* language;
  };
  // What SDL would find on its own must not matter: the launch read the
  // locale variables once, for the window and a headless run alike.
  SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, "de_DE");
  env_.Set("LANG", "fr_FR.UTF-8");
  env_.Set("LANGUAGE", "fr");
  for (const Case& c :
       {Case{"ja_JP.UTF-8", "ja"}, Case{"en_GB.UTF-8", "en"}, Case{"C.UTF-8", ""}, Case{"", ""}})
    EXPECT_EQ(SdlDevice(window_, c.locale).SystemLanguage(), c.language) << c.locale;
}

}  // namespace
