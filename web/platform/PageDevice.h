#pragma once

#include <string>

#include "platform/device/Device.h"
#include "platform/device/PageScreen.h"

namespace platform {

// The device of a web page (web build only, web/platform/PageDevice.cpp):
// the language the page handed to `main`, the screen as the page measures
// it now (web/page-screen.js) in a phone's physical pixels, and the screen
// kept on through the page's wake lock (web/page-wake-lock.js) while the
// game asks it never to sleep.
class PageDevice final : public Device {
 public:
  // `locale` is a locale name such as "ja_JP", as `main` read it.
  explicit PageDevice(std::string locale) : locale_(std::move(locale)) {}

  std::string SystemLanguage() const override;
  void SetSleepTimeout(SleepTimeout timeout) override;
  SleepTimeout GetSleepTimeout() const override { return sleep_; }
  int ScreenWidth() const override { return Screen().width; }
  int ScreenHeight() const override { return Screen().height; }
  PixelRect SafeArea() const override { return Screen().safeArea; }
  // Physical pixels per dp: the pixel ratio the canvas is drawn at.
  float PixelsPerDp() const { return Screen().pixelsPerDp; }

 private:
  static PageScreen Screen();

  std::string locale_;
  SleepTimeout sleep_ = SleepTimeout::SystemSetting;
};

}  // namespace platform
