// A web page's screen as the game's device reports it: the page's CSS
// pixels at the canvas's pixel ratio, so that the banner's width in dp (the
// safe area's pixels over the density) is the phone's width in CSS pixels
// at any ratio, and a page's odd measures still give a sane screen.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/device/PageScreen.h"
#include "services/AdMob.h"

namespace {

using platform::PageMeasure;
using platform::PageScreenOf;

TEST(PageScreen, BannerWidthIsTheSafeAreasCssWidthAtEveryRatio) {
  struct Case {
    double width, height, top, bottom, ratio;
    int bannerDp;
  };
  // The ratios are the page's: the browser's, or capped so that the 9:16
  // canvas is at most 1080 pixels wide (1080 / 390, 1080 / 430).
  for (const Case& c :
       {Case{320, 568, 0, 0, 1, 320}, Case{320, 568, 0, 0, 2, 320}, Case{360, 740, 0, 0, 3, 360},
        Case{390, 844, 0, 0, 1, 390}, Case{390, 844, 47, 34, 1080.0 / 390, 390},
        Case{430, 932, 59, 34, 2, 430}, Case{430, 932, 0, 0, 1080.0 / 430, 430}}) {
    const platform::PageScreen screen = PageScreenOf({.width = c.width,
                                                      .height = c.height,
                                                      .insetTop = c.top,
                                                      .insetBottom = c.bottom,
                                                      .pixelRatio = c.ratio});
    const int dp = services::BannerWidth(screen.safeArea.width, screen.width, screen.pixelsPerDp);
    // Truncated toward zero, as the ads controller does: a hair below whole.
    EXPECT_NEAR(dp, c.bannerDp, 1) << c.width << " x " << c.height << " at " << c.ratio;
    EXPECT_EQ(screen.width, std::lround(c.width * c.ratio));
    EXPECT_EQ(screen.safeArea.y, std::lround(c.top * c.ratio));
    EXPECT_EQ(screen.safeArea.height, std::lround((c.height - c.top - c.bottom) * c.ratio));
  }
}

TEST(PageScreen, SafeAreaInPhysicalPixelsInsideTheScreen) {
  const platform::PageScreen notch = PageScreenOf({.width = 844,
                                                   .height = 390,
                                                   .insetTop = 0,
                                                   .insetRight = 47,
                                                   .insetBottom = 21,
                                                   .insetLeft = 47,
                                                   .pixelRatio = 3});
  EXPECT_EQ(notch.width, 2532);
  EXPECT_EQ(notch.height, 1170);
  EXPECT_EQ(notch.safeArea.x, 141);
  EXPECT_EQ(notch.safeArea.y, 0);
  EXPECT_EQ(notch.safeArea.width, 2250);
  EXPECT_EQ(notch.safeArea.height, 1107);
  EXPECT_FLOAT_EQ(notch.pixelsPerDp, 3.0f);

  // Insets past the viewport stop at its edges: nothing is left, and that
  // nothing lies inside the screen.
  const platform::PageScreen squeezed = PageScreenOf({.width = 100,
                                                      .height = 200,
                                                      .insetTop = 150,
                                                      .insetRight = 80,
                                                      .insetBottom = 150,
                                                      .insetLeft = 80,
                                                      .pixelRatio = 2});
  EXPECT_EQ(squeezed.safeArea.y, 300);
  EXPECT_EQ(squeezed.safeArea.height, 0);
  EXPECT_EQ(squeezed.safeArea.x, 160);
  EXPECT_EQ(squeezed.safeArea.width, 0);
}

TEST(PageScreen, MeasuresThatAreNotNumbersCountAsNothing) {
  struct Case {
    double width, inset, ratio;
    int screenWidth;
    float density;
  };
  for (const Case& c :
       {Case{390, 0, 0, 390, 1.0f}, Case{390, 0, -2, 390, 1.0f}, Case{390, 0, NAN, 390, 1.0f},
        Case{390, 0, INFINITY, 390, 1.0f}, Case{NAN, 0, 2, 0, 2.0f}, Case{-5, 0, 2, 0, 2.0f},
        Case{390, NAN, 2, 780, 2.0f}, Case{390, -10, 2, 780, 2.0f}}) {
    const platform::PageScreen screen = PageScreenOf({.width = c.width,
                                                      .height = 844,
                                                      .insetTop = c.inset,
                                                      .insetLeft = c.inset,
                                                      .pixelRatio = c.ratio});
    EXPECT_EQ(screen.width, c.screenWidth) << c.width << " " << c.inset << " " << c.ratio;
    EXPECT_FLOAT_EQ(screen.pixelsPerDp, c.density);
    EXPECT_EQ(screen.safeArea.x, 0);
    EXPECT_EQ(screen.safeArea.width, screen.width);
  }
}

}  // namespace
