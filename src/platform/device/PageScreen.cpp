/*
 * Converts a page's CSS measurements to physical pixels: unusable numbers are replaced first,
 * insets are then limited in CSS units, and scaling and rounding come last.
 */
#include "platform/device/PageScreen.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

double NonNegative(double value) { return std::isfinite(value) && value > 0.0 ? value : 0.0; }

// CSS pixels to whole physical pixels, nearest; a page is never wider than
// an int can count.
int Physical(double css, double ratio) {
  // The cap comes before rounding because a larger value might not fit the integer types.
  return static_cast<int>(std::lround(std::min(css * ratio, 1.0e9)));
}

}  // namespace

PageScreen PageScreenOf(const PageMeasure& measure) {
  const double ratio =
      std::isfinite(measure.pixelRatio) && measure.pixelRatio > 0.0 ? measure.pixelRatio : 1.0;
  const double width = NonNegative(measure.width);
  const double height = NonNegative(measure.height);
  const double left = std::min(NonNegative(measure.insetLeft), width);
  const double top = std::min(NonNegative(measure.insetTop), height);
  // Left and top are served first: with width 400, left 300 and right 200, right shrinks to 100
  // and the safe width is 0, not negative.
  const double right = std::min(NonNegative(measure.insetRight), width - left);
  const double bottom = std::min(NonNegative(measure.insetBottom), height - top);
  PageScreen screen;
  screen.width = Physical(width, ratio);
  screen.height = Physical(height, ratio);
  screen.safeArea = {Physical(left, ratio), Physical(top, ratio),
                     Physical(width - left - right, ratio), Physical(height - top - bottom, ratio)};
  screen.pixelsPerDp = static_cast<float>(ratio);
  return screen;
}

}  // namespace platform
