#pragma once

#include "platform/device/Device.h"

namespace platform {

// What a web page measures of its screen, in CSS pixels: the visible
// viewport, the safe area's insets from its edges (a notch, the home bar),
// and the device pixel ratio the page's canvas is drawn at (the browser's,
// perhaps capped below it).
struct PageMeasure {
  double width = 0.0;
  double height = 0.0;
  double insetTop = 0.0;
  double insetRight = 0.0;
  double insetBottom = 0.0;
  double insetLeft = 0.0;
  double pixelRatio = 1.0;
};

// The same screen as a phone reports it: physical pixels, and physical
// pixels per dp. A CSS pixel is a dp on a phone, so the density is the
// pixel ratio and a width in pixels over the density is the CSS width.
struct PageScreen {
  int width = 0;
  int height = 0;
  PixelRect safeArea;
  float pixelsPerDp = 1.0f;
};

// A ratio that is not a positive number counts as 1; sizes and insets that
// are not, as 0; insets never reach past the viewport.
PageScreen PageScreenOf(const PageMeasure& measure);

}  // namespace platform
