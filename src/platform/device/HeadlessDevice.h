#pragma once

#include <optional>
#include <string>

#include "platform/device/Device.h"

namespace platform {

// The device of a run without a window: a portrait phone screen of the
// game's reference size, and the language it is given (a locale name, as
// `main` read it; none names no language).
// It remembers the sleep setting so tests can see what the game asked for.
class HeadlessDevice final : public Device {
 public:
  struct Settings {
    std::string language;  // a locale name such as "ja_JP.UTF-8"
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::optional<PixelRect> safeArea;  // empty: the whole screen
  };

  HeadlessDevice() : HeadlessDevice(Settings{}) {}
  explicit HeadlessDevice(Settings settings) : settings_(std::move(settings)) {}

  std::string SystemLanguage() const override;
  void SetSleepTimeout(SleepTimeout timeout) override { sleep_ = timeout; }
  SleepTimeout GetSleepTimeout() const override { return sleep_; }
  int ScreenWidth() const override { return settings_.screenWidth; }
  int ScreenHeight() const override { return settings_.screenHeight; }
  PixelRect SafeArea() const override;

  Settings& Change() { return settings_; }

 private:
  Settings settings_;
  SleepTimeout sleep_ = SleepTimeout::SystemSetting;
};

}  // namespace platform
