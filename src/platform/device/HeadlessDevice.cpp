#include "platform/device/HeadlessDevice.h"

#include "platform/device/SystemLanguage.h"

namespace platform {

std::string HeadlessDevice::SystemLanguage() const { return LanguageOfLocale(settings_.language); }

PixelRect HeadlessDevice::SafeArea() const {
  if (settings_.safeArea) return *settings_.safeArea;
  return {0, 0, settings_.screenWidth, settings_.screenHeight};
}

}  // namespace platform
