#include "platform/sdl/ImageCache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Log.h"

namespace {

using platform::sdl::ImageCache;

// The cache over the game's own pictures, on SDL's software renderer.
class ImageCacheTest : public ::testing::Test {
 protected:
  ImageCacheTest()
      : target_(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888),
                &SDL_FreeSurface),
        renderer_(SDL_CreateSoftwareRenderer(target_.get())) {}
  ~ImageCacheTest() override {
    cache_.reset();
    SDL_DestroyRenderer(renderer_);
  }

  ImageCache& Cache(std::size_t budget) {
    cache_ = std::make_unique<ImageCache>(renderer_, SOLMEA_ASSET_DIR, budget);
    return *cache_;
  }
  // One drawn frame that asks for the picture, then waits for what it missed.
  const ImageCache::Image* Drawn(ImageCache& cache, const std::string& path, int w, int h) {
    cache.StartFrame();
    if (const auto* image = cache.Get(path, w, h)) return image;
    EXPECT_TRUE(cache.MissedPictures());
    cache.WaitForMissedPictures();
    return cache.Get(path, w, h);
  }

  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> target_;
  SDL_Renderer* renderer_;
  std::unique_ptr<ImageCache> cache_;
};

TEST_F(ImageCacheTest, APictureIsMadeOffTheFrameInTheShapeOfItsBox) {
  ImageCache& cache = Cache(8u << 20);
  cache.StartFrame();
  // The panel's own proportions are 2:1; its box here is not.
  EXPECT_EQ(cache.Get("ui/panel.svg", 300.0f, 175.0f), nullptr) << "the frame does not wait";
  const auto arrivals = cache.Arrivals();
  cache.WaitForMissedPictures();
  EXPECT_GT(cache.Arrivals(), arrivals) << "the next frame is drawn";
  const ImageCache::Image* image = cache.Get("ui/panel.svg", 300.0f, 175.0f);
  ASSERT_NE(image, nullptr);
  int w = 0, h = 0;
  SDL_QueryTexture(image->texture, nullptr, nullptr, &w, &h);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 175);
  EXPECT_EQ(cache.Bytes(), 300u * 175u * 4u);
}

TEST_F(ImageCacheTest, TheBudgetBoundsWhatIsMadeAheadAndEvictsTheLeastRecentlyDrawn) {
  const std::size_t one = 100u * 100u * 4u;
  ImageCache& cache = Cache(2 * one);
  cache.Prefetch("ui/arrow.svg", 100.0f, 100.0f);
  cache.Prefetch("ui/panel.svg", 100.0f, 100.0f);
  cache.Prefetch("ui/banner_vompel.svg", 100.0f, 100.0f);  // no room left: not made
  cache.WaitForAllPictures();
  EXPECT_EQ(cache.Bytes(), 2 * one);

  ASSERT_NE(Drawn(cache, "ui/arrow.svg", 100, 100), nullptr);
  ASSERT_NE(Drawn(cache, "ui/banner_vompel.svg", 100, 100), nullptr);
  cache.Collect();
  EXPECT_EQ(cache.Bytes(), 2 * one) << "the panel, never drawn, made room";
  ASSERT_NE(Drawn(cache, "ui/panel.svg", 100, 100), nullptr);
  cache.Collect();
  cache.StartFrame();
  EXPECT_EQ(cache.Get("ui/arrow.svg", 100.0f, 100.0f), nullptr) << "drawn longest ago";
  EXPECT_NE(cache.Get("ui/banner_vompel.svg", 100.0f, 100.0f), nullptr);
}

TEST_F(ImageCacheTest, APictureThatCannotBeReadIsReportedOnceAndDrawnAsNothing) {
  platform::SetLogThreshold(platform::LogLevel::Warning);
  ImageCache& cache = Cache(8u << 20);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Drawn(cache, "ui/missing.svg", 50, 50), nullptr);
  cache.StartFrame();
  EXPECT_EQ(cache.Get("ui/missing.svg", 60.0f, 60.0f), nullptr);
  EXPECT_FALSE(cache.MissedPictures()) << "not asked for again, at any size";
  const std::string log = ::testing::internal::GetCapturedStderr();
  platform::SetLogThreshold(platform::LogLevel::Info);
  EXPECT_NE(log.find("cannot read the picture ui/missing.svg"), std::string::npos) << log;
  EXPECT_EQ(log.find("cannot read", log.find("cannot read") + 1), std::string::npos) << log;
}

TEST_F(ImageCacheTest, AGoneScenesPicturesGoUnlessTheFrameAfterDrawsThemToo) {
  ImageCache& cache = Cache(8u << 20);
  cache.Prefetch("ui/check_on.svg", 40.0f, 40.0f);  // made ahead, never drawn yet
  cache.WaitForAllPictures();
  cache.DrawingScene("Title");
  ASSERT_NE(Drawn(cache, "ui/arrow.svg", 30, 30), nullptr);
  ASSERT_NE(Drawn(cache, "ui/panel.svg", 100, 50), nullptr);
  ASSERT_NE(Drawn(cache, "ui/button_blue.svg", 60, 30), nullptr);
  cache.DrawingScene("Battle");
  ASSERT_NE(Drawn(cache, "ui/button_gray.svg", 60, 30), nullptr);
  cache.Collect();

  // The title has gone; the battle's frame draws the panel too.
  cache.StartFrame();
  cache.DrawingScene("Battle");
  EXPECT_NE(cache.Get("ui/panel.svg", 100.0f, 50.0f), nullptr);
  cache.DrawingScene({});
  EXPECT_NE(cache.Get("ui/button_blue.svg", 60.0f, 30.0f), nullptr) << "an overlay's now";
  cache.DropScene("Title");
  EXPECT_EQ(cache.Bytes(), (40u * 40u + 100u * 50u + 60u * 30u + 60u * 30u) * 4u);
  cache.StartFrame();
  EXPECT_EQ(cache.Get("ui/arrow.svg", 30.0f, 30.0f), nullptr) << "went with the title";
  EXPECT_NE(cache.Get("ui/check_on.svg", 40.0f, 40.0f), nullptr) << "made ahead: kept";
  EXPECT_NE(cache.Get("ui/button_gray.svg", 60.0f, 30.0f), nullptr) << "the battle's: kept";
}

}  // namespace
