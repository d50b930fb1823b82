#include "app/WindowGame.h"

#include <fstream>
#include <ostream>

#include "app/HeadlessDriver.h"
#include "platform/sdl/FontLookup.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlFont.h"
#include "platform/sdl/SdlGameLoop.h"
#include "platform/sdl/SdlWindow.h"

namespace app {
namespace {

constexpr float FirstFrame = 1.0f / 60.0f;

// Ad banners span the screen's width at its top or bottom, in their own
// proportions.
std::vector<platform::sdl::Overlay> BannerOverlays(const platform::ads::HouseAds& ads) {
  std::vector<platform::sdl::Overlay> overlays;
  for (const auto& banner : ads.Banners()) {
    if (!banner.loaded || banner.size.width <= 0) continue;
    const float width = platform::Layout::ReferenceWidth;
    const float height =
        width * static_cast<float>(banner.size.height) / static_cast<float>(banner.size.width);
    const float y = banner.position == platform::ads::AdPosition::Top
                        ? 0.0f
                        : platform::Layout::ReferenceHeight - height;
    overlays.push_back({{0.0f, y, width, height}, "ui/banner.svg", {}});
  }
  return overlays;
}

}  // namespace

int RunInWindow(GameOptions options, const WindowOptions& windowOptions, std::ostream& out,
                std::ostream& err) {
  const bool offscreen = !windowOptions.screenshot.empty();
  // The window outlives the game, whose font keeps a texture of its renderer.
  platform::sdl::SdlWindow window({.title = "ソルメアRPG",
                                   .width = windowOptions.width,
                                   .height = windowOptions.height,
                                   .hidden = offscreen});
  GameApp game(options);
  auto font = std::make_unique<platform::sdl::SdlFont>(platform::sdl::FindJapaneseFont());
  platform::sdl::SdlFont& fontRef = *font;
  game.Engine().Text().SetFont(std::move(font));

  platform::sdl::SceneRenderer renderer(window.Renderer(), fontRef, options.assetDir,
                                        window.PixelScale());
  platform::sdl::SdlGameLoop loop(game.Engine(), window, renderer,
                                  {.step = [&](float seconds) { game.Frame(seconds); },
                                   .overlays = [&] { return BannerOverlays(game.Layers().Ads()); },
                                   .resized =
                                       [&](int width, int height) {
                                         auto& screen = game.Layers().Device().Change();
                                         screen.screenWidth = width;
                                         screen.screenHeight = height;
                                       }});
  game.Frame(FirstFrame);

  if (!windowOptions.script.empty()) {
    std::ifstream in(windowOptions.script);
    if (!in) {
      err << "solmea: cannot read the script " << windowOptions.script.string() << "\n";
      return 2;
    }
    HeadlessDriver driver(game, out, err);
    if (const int status = driver.Run(in, false); status != 0) return status;
  }
  if (offscreen) {
    loop.DrawFrame();
    window.SavePng(windowOptions.screenshot);
    return 0;
  }
  loop.Run();
  return 0;
}

}  // namespace app
