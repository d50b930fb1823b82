#include "platform/PageDevice.h"

#include <emscripten/emscripten.h>

#include "platform/device/SystemLanguage.h"

namespace {

// The page's latest measure (web/page-screen.js), into seven doubles:
// width, height, the insets top, right, bottom, left, and the pixel ratio.
EM_JS(void, ReadPageMeasure, (double* out), {
  var screen = Module['solmeaScreen']();
  var values = [
    screen.width, screen.height, screen.insetTop, screen.insetRight, screen.insetBottom,
    screen.insetLeft, screen.pixelRatio
  ];
  for (var i = 0; i < values.length; i++) HEAPF64[(out >> 3) + i] = values[i];
});

EM_JS(void, KeepScreenOn, (int on), { Module['solmeaKeepScreenOn'](!!on); });

}  // namespace

namespace platform {

std::string PageDevice::SystemLanguage() const { return LanguageOfLocale(locale_); }

void PageDevice::SetSleepTimeout(SleepTimeout timeout) {
  sleep_ = timeout;
  KeepScreenOn(timeout == SleepTimeout::NeverSleep ? 1 : 0);
}

PageScreen PageDevice::Screen() {
  double values[7] = {};
  ReadPageMeasure(values);
  return PageScreenOf({.width = values[0],
                       .height = values[1],
                       .insetTop = values[2],
                       .insetRight = values[3],
                       .insetBottom = values[4],
                       .insetLeft = values[5],
                       .pixelRatio = values[6]});
}

}  // namespace platform
