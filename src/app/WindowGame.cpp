#include "app/WindowGame.h"

#include <fstream>
#include <ostream>

#include "app/HeadlessDriver.h"
#include "game/GameTexts.h"
#include "game/SessionState.h"
#include "game/TextKeys.h"
#include "platform/sdl/FontLookup.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlEventInjector.h"
#include "platform/sdl/SdlFont.h"
#include "platform/sdl/SdlGameLoop.h"
#include "platform/sdl/SdlWindow.h"

namespace app {
namespace {

// A script played on the window: its taps and keys become the window's own
// events, and its frames are the window's frames, drawn and presented.
class WindowHost final : public DriverHost {
 public:
  WindowHost(platform::sdl::SdlWindow& window, platform::sdl::SdlGameLoop& loop)
      : events_(window), loop_(loop) {}
  void PointerDown(float x, float y) override { events_.PointerDown(x, y); }
  void PointerMove(float x, float y) override { events_.PointerMove(x, y); }
  void PointerUp(float x, float y) override { events_.PointerUp(x, y); }
  void Key(std::string_view name) override { events_.Key(name); }
  // Nothing offscreen asks to quit, so the frame always plays.
  void Frame(double elapsedSeconds) override { loop_.Frame(elapsedSeconds); }

 private:
  platform::sdl::SdlEventInjector events_;
  platform::sdl::SdlGameLoop& loop_;
};

// Ad banners span the screen's width at its top or bottom, in their own
// proportions: the banner's picture with the game's name and its line of
// copy in the game's language. A full-screen ad covers them, as on a phone.
std::vector<platform::sdl::Overlay> BannerOverlays(const platform::ads::HouseAds& ads,
                                                   const game::GameTexts& texts) {
  std::vector<platform::sdl::Overlay> overlays;
  if (ads.CurrentShowing()) return overlays;
  const bool english = game::Session().EigoF;
  for (const auto& banner : ads.Banners()) {
    if (!banner.loaded || banner.size.width <= 0) continue;
    const float width = platform::Layout::ReferenceWidth;
    const float height =
        width * static_cast<float>(banner.size.height) / static_cast<float>(banner.size.width);
    const float y = banner.position == platform::ads::AdPosition::Top
                        ? 0.0f
                        : platform::Layout::ReferenceHeight - height;
    // Where the banner's picture leaves room, in its 1080 x 162 drawing.
    const float scale = height / 162.0f;
    overlays.push_back({{0.0f, y, width, height},
                        "ui/banner.svg",
                        {},
                        {{{236.0f, y + 28.0f * scale, 600.0f, 46.0f * scale},
                          "Vompel",
                          44.0f * scale,
                          {255, 255, 255, 255}},
                         {{236.0f, y + 74.0f * scale, 600.0f, 30.0f * scale},
                          texts.Get(game::TextKeys::HouseAdVompelCopy, english),
                          24.0f * scale,
                          {200, 192, 240, 255}}}});
  }
  return overlays;
}

// The store services ask the window's device: the desktop's language, the
// window's size, its display's density.
GameOptions WithWindowDevice(GameOptions options, platform::sdl::SdlDevice& device) {
  options.services.device = &device;
  options.services.deviceScale = device.PixelsPerDp();
  return options;
}

}  // namespace

WindowGame::WindowGame(const GameOptions& options, const WindowOptions& window)
    : window_(std::make_unique<platform::sdl::SdlWindow>(
          platform::sdl::SdlWindow::Options{.title = "ソルメアRPG",
                                            .width = window.width,
                                            .height = window.height,
                                            .hidden = window.offscreen})),
      device_(
          std::make_unique<platform::sdl::SdlDevice>(window_->Window(), options.services.language)),
      // Screenshots are silent; a played window sounds.
      speakers_(window.offscreen ? nullptr
                                 : std::make_unique<platform::sdl::SdlAudio>(options.assetDir,
                                                                             window.soundFonts)),
      game_(std::make_unique<GameApp>(WithWindowDevice(options, *device_))) {
  if (speakers_) game_->Audio().ForwardTo(speakers_.get());
  auto font = std::make_unique<platform::sdl::SdlFont>(platform::sdl::FindJapaneseFont());
  platform::sdl::SdlFont& fontRef = *font;
  game_->Engine().Text().SetFont(std::move(font));

  renderer_ = std::make_unique<platform::sdl::SceneRenderer>(
      window_->Renderer(), fontRef, options.assetDir, window_->PixelScale());
  loop_ = std::make_unique<platform::sdl::SdlGameLoop>(
      game_->Engine(), game_->Clock(), *window_, *renderer_,
      platform::sdl::SdlGameLoop::Hooks{
          .overlays = [this] { return BannerOverlays(game_->Layers().Ads(), game_->Texts()); }});
  if (window.preloadPictures) {
    renderer_->SetPixelScale(window_->PixelScale());
    for (const std::string& name : game_->Scenes().SceneNames())
      renderer_->PreloadPictures(game_->Scenes().Get(name));
  }
  // The first step loads the start scene, as a phone's launch would.
  game_->Tick(platform::FixedStepLoop::StepSeconds);
}

WindowGame::~WindowGame() = default;

void WindowGame::Frame(double elapsedSeconds) {
  game_->Tick(elapsedSeconds);
  loop_->DrawFrame();
}

void WindowGame::Draw() { loop_->DrawFrame(); }

void WindowGame::Present() { window_->Present(); }

void WindowGame::SaveScreenshot(const std::filesystem::path& file) {
  loop_->DrawFrame();
  window_->SavePng(file);
}

void WindowGame::Run() { loop_->Run(); }

int WindowGame::Play(std::istream& script, std::ostream& out, std::ostream& err) {
  WindowHost host(*window_, *loop_);
  HeadlessDriver driver(*game_, host, out, err);
  return driver.Run(script, false);
}

#if defined(__EMSCRIPTEN__)
namespace {
std::unique_ptr<WindowGame>& PageSlot() {
  static std::unique_ptr<WindowGame> page;
  return page;
}
}  // namespace

WindowGame* PageGame() { return PageSlot().get(); }
#endif

int RunInWindow(const GameOptions& options, WindowOptions window, std::ostream& out,
                std::ostream& err) {
  if (!window.screenshot.empty()) window.offscreen = true;
  // On the heap: a page's game outlives this call (below).
  auto game = std::make_unique<WindowGame>(options, window);
  if (!window.script.empty()) {
    std::ifstream in(window.script);
    if (!in) {
      err << "solmea: cannot read the script " << window.script.string() << "\n";
      return 2;
    }
    if (const int status = game->Play(in, out, err); status != 0) return status;
  }
  if (!window.screenshot.empty()) {
    game->SaveScreenshot(window.screenshot);
    return 0;
  }
#if defined(__EMSCRIPTEN__)
  // The page's frames run after this call has handed the browser back its
  // thread for good, and find the game where it is kept here.
  PageSlot() = std::move(game);
  PageSlot()->Run();
#else
  game->Run();
#endif
  return 0;
}

}  // namespace app
