#include "app/WindowGame.h"

#include <fstream>
#include <ostream>

#include "app/HeadlessDriver.h"
#include "app/PicturePrefetch.h"
#include "app/WindowBackEnd.h"
#include "platform/device/SystemLanguage.h"
#include "platform/sdl/FontLookup.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlEventInjector.h"
#include "platform/sdl/SdlFont.h"
#include "platform/sdl/SdlGameLoop.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/Speakers.h"
#include "services/AdMob.h"
#include "services/HouseAdGames.h"
#include "session/GameTexts.h"
#include "session/SaveKeys.h"
#include "session/SessionState.h"
#include "session/TextKeys.h"

namespace app {
namespace {

// A script played on the window: its taps and keys become the window's own
// events, and its frames are the window's frames, drawn and presented.
class WindowHost final : public DriverHost {
 public:
  WindowHost(platform::sdl::SdlWindow& window, platform::sdl::SdlGameLoop& loop,
             std::function<void()> afterEachFrame)
      : events_(window), loop_(loop), afterEachFrame_(std::move(afterEachFrame)) {}
  void PointerDown(float x, float y) override { events_.PointerDown(x, y); }
  void PointerMove(float x, float y) override { events_.PointerMove(x, y); }
  void PointerUp(float x, float y) override { events_.PointerUp(x, y); }
  void Key(std::string_view name) override { events_.Key(name); }
  // Nothing offscreen asks to quit, so the frame always plays.
  void Frame(double elapsedSeconds) override {
    loop_.Frame(elapsedSeconds);
    if (afterEachFrame_) afterEachFrame_();
  }

 private:
  platform::sdl::SdlEventInjector events_;
  platform::sdl::SdlGameLoop& loop_;
  std::function<void()> afterEachFrame_;
};

// Screens' worth of pixels the pictures' textures may take (a screen is
// 2.07 MB at 540 x 960): the scene the player is in and what a tap there
// opens, as far as it goes. From the title: the title, 1.1 screens, then the
// battle; from the battle: the battle with two enemies and its status page,
// 4.1 screens, then the ranking's 0.8, the gallery's 1.5 and the house ad's
// 3.5 (the budget is PictureBudgetScreens(), WindowBackEnd.h). What is not
// made ahead shows a frame or two after its page, as it arrives. With
// --preload, most of every scene (all of them take 32 screens).
constexpr float PreloadPictureBudgetScreens = 20.0f;

// Each shown banner: its game's picture with the game's name and its line
// of copy in the game's language, where the house ads place it.
std::vector<platform::sdl::Overlay> BannerOverlays(const platform::ads::HouseAds& ads,
                                                   const game::GameTexts& texts) {
  std::vector<platform::sdl::Overlay> overlays;
  const bool english = game::Session().EigoF;
  for (const auto& banner : ads.ShownBanners()) {
    const services::HouseAdGame* ad = services::FindHouseAdGame(banner.creative);
    if (!ad) continue;
    const platform::ScreenRect& r = banner.rect;
    // Where the banner's picture leaves room, in its 1080 x 162 drawing.
    const float scale = r.height / 162.0f;
    overlays.push_back({r,
                        std::string(ad->banner),
                        {},
                        {{{236.0f, r.y + 28.0f * scale, 600.0f, 46.0f * scale},
                          texts.Get(std::string(ad->nameKey), english),
                          44.0f * scale,
                          {255, 255, 255, 255}},
                         {{236.0f, r.y + 74.0f * scale, 600.0f, 30.0f * scale},
                          texts.Get(std::string(ad->copyKey), english),
                          24.0f * scale,
                          {200, 192, 240, 255}}}});
  }
  return overlays;
}

// The launcher entry's name (desktop/solmea-rpg.desktop, StartupWMClass), so
// that the desktop groups the window under it, and the icon's picture, the
// same as the entry's (cmake/Install.cmake).
constexpr const char* DesktopId = "solmea-rpg";
constexpr const char* IconPicture = "art/heroine_face1.svg";

// The window's title (a page's too) in the language the game will speak.
std::string WindowTitle(const std::string& locale) {
  return services::IsJapaneseLanguage(platform::LanguageOfLocale(locale)) ? "ソルメアRPG"
                                                                          : "Solmea RPG";
}

GameOptions WithWindowDevice(GameOptions options, const WindowDevice& device) {
  options.services.device = device.device.get();
  options.services.deviceScale = device.pixelsPerDp;
  return options;
}

}  // namespace

WindowGame::WindowGame(const GameOptions& options, const WindowOptions& window)
    : window_(std::make_unique<platform::sdl::SdlWindow>(
          platform::sdl::SdlWindow::Options{.title = WindowTitle(options.services.language),
                                            .width = window.width,
                                            .height = window.height,
                                            .hidden = window.offscreen,
                                            .windowClass = DesktopId,
                                            .iconFile = options.assetDir / IconPicture})),
      device_(MakeWindowDevice(*window_, options.services.language)),
      // Screenshots are silent; a played window sounds.
      speakers_(window.offscreen
                    ? nullptr
                    : platform::sdl::OpenSpeakers(options.assetDir, window.soundFonts)),
      game_(std::make_unique<GameApp>(WithWindowDevice(options, device_))) {
  if (speakers_) game_->Audio().ForwardTo(speakers_.get());
  auto font = std::make_unique<platform::sdl::SdlFont>(platform::sdl::FindJapaneseFont());
  platform::sdl::SdlFont& fontRef = *font;
  game_->Engine().Text().SetFont(std::move(font));

  renderer_ = std::make_unique<platform::sdl::SceneRenderer>(
      window_->Renderer(), fontRef, options.assetDir, window_->PixelScale(),
      window.preloadPictures ? PreloadPictureBudgetScreens : PictureBudgetScreens());
  loop_ = std::make_unique<platform::sdl::SdlGameLoop>(
      game_->Engine(), game_->Clock(), *window_, *renderer_,
      platform::sdl::SdlGameLoop::Hooks{
          .overlays = [this] { return BannerOverlays(game_->Layers().Ads(), game_->Texts()); },
          .beforeDrawing =
              [this] {
                if (game_->Engine().Scenes().Loads() != plannedAtLoad_) PrefetchAroundShownScene();
              }});
  renderer_->SetPixelScale(window_->PixelScale());
  if (window.preloadPictures) Prefetch(PlanPrefetch(game_->Scenes().SceneNames(), SavedProgress()));
  // The first step loads the start scene, as a phone's launch would.
  game_->Tick(platform::FixedStepLoop::StepSeconds);
  PrefetchAroundShownScene();
}

Progress WindowGame::SavedProgress() {
  return {.clearedStages = game::Read(game_->Save(), game::SaveKeys::ClearInt),
          .tutorialDone = game::Read(game_->Save(), game::SaveKeys::StartTuF)};
}

void WindowGame::Prefetch(const PrefetchPlan& plan) {
  for (const std::string& name : plan.order)
    renderer_->PrefetchPictures(game_->Scenes().Get(name), [&](const platform::ObjectData& object) {
      return plan.Defers(name, object.name);
    });
}

void WindowGame::PrefetchAroundShownScene() {
  const platform::SceneManager& scenes = game_->Engine().Scenes();
  plannedAtLoad_ = scenes.Loads();
  const std::vector<platform::Scene*> loaded = scenes.LoadedScenes();
  if (loaded.empty()) return;
  // Asked again after every load: a won battle has a new enemy to come, and
  // a scene left behind has made room.
  Prefetch(PlanPrefetchFrom(loaded.back()->Name(), game_->Scenes().SceneNames(), SavedProgress()));
}

WindowGame::~WindowGame() = default;

void WindowGame::Frame(double elapsedSeconds) {
  game_->Tick(elapsedSeconds);
  drawn_ = loop_->DrawFrameIfChanged() || drawn_;
}

void WindowGame::Draw() {
  loop_->DrawFrame();
  drawn_ = true;
}

void WindowGame::Present() {
  if (drawn_) window_->Present();
  drawn_ = false;
}

void WindowGame::SaveScreenshot(const std::filesystem::path& file) {
  loop_->DrawFrame();
  // The frame is drawn: its pictures make room for the read-back, and any
  // frame after it makes them again.
  renderer_->Images().Release();
  window_->SavePng(file);
}

void WindowGame::SaveDrawnFrame(const std::filesystem::path& file) { window_->SavePng(file); }

platform::sdl::Picture WindowGame::ReadDrawnFrame() const { return window_->ReadFrame(); }

void WindowGame::Run() { loop_->Run(); }

int WindowGame::Play(std::istream& script, std::ostream& out, std::ostream& err,
                     std::function<void()> afterEachFrame) {
  WindowHost host(*window_, *loop_, std::move(afterEachFrame));
  HeadlessDriver driver(*game_, host, out, err);
  return driver.Run(script, false);
}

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
  RunUntilClosed(std::move(game));
  return 0;
}

}  // namespace app
