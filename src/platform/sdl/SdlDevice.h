#pragma once

#include <string>

#include "platform/device/Device.h"

struct SDL_Window;

namespace platform::sdl {

// The device of a desktop window: the desktop's language as `main` read it, the
// window's drawable in physical pixels as the game's screen, and the screen
// saver held off while the game asks for the screen to stay on. SDL 2 has
// no notion of a notch, so the safe area is the whole drawable.
class SdlDevice final : public Device {
 public:
  // The window is borrowed and must outlive the device; `locale` is the
  // desktop's locale name for messages. The screen saver is left to the
  // system, which SDL's own default would not do.
  SdlDevice(SDL_Window* window, std::string locale);

  std::string SystemLanguage() const override;
  void SetSleepTimeout(SleepTimeout timeout) override;
  SleepTimeout GetSleepTimeout() const override { return sleep_; }
  int ScreenWidth() const override;
  int ScreenHeight() const override;
  PixelRect SafeArea() const override;
  // Physical pixels per density-independent pixel (1/160 inch) of the
  // window's display; 1 when the display does not say.
  float PixelsPerDp() const;

 private:
  SDL_Window* window_;
  std::string locale_;
  SleepTimeout sleep_ = SleepTimeout::SystemSetting;
};

}  // namespace platform::sdl
