#pragma once

#include <string>

namespace platform {

enum class SleepTimeout { SystemSetting, NeverSleep };

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// What the game may ask of the device it runs on: the system language, the
// screen's size and safe area, and whether the screen may dim. A window back
// end answers from its window and the desktop; the headless one from fixed
// settings, so tests can pose as any phone.
class Device {
 public:
  virtual ~Device() = default;

  // The system language as a lower-case ISO 639 code ("ja", "en"), or ""
  // when the system names none.
  virtual std::string SystemLanguage() const = 0;

  virtual void SetSleepTimeout(SleepTimeout timeout) = 0;
  virtual SleepTimeout GetSleepTimeout() const = 0;

  // In physical pixels. A safe area of width 0 means the device reports none.
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  virtual PixelRect SafeArea() const = 0;
};

}  // namespace platform
