#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/TypingState.h"
#include "platform/scene/LayoutMath.h"
#include "platform/sdl/ImageCache.h"

struct SDL_Renderer;
struct SDL_Vertex;

namespace platform {
class ChangeTracker;
struct ObjectData;
struct SceneData;
class Scene;
class TextInput;
class Label;
}  // namespace platform

namespace platform::sdl {

class SdlFont;

// A line of text drawn over an overlay's picture, left aligned and centred
// on its rectangle's height.
struct OverlayText {
  ScreenRect rect;
  std::string text;
  float size = 32.0f;
  Color color;

  bool operator==(const OverlayText&) const = default;
};

// A picture drawn over the scenes that no scene holds, such as an ad banner.
struct Overlay {
  ScreenRect rect;
  std::string image;
  Color color;
  std::vector<OverlayText> texts;

  bool operator==(const Overlay&) const = default;
};

// Draws loaded scenes in reference pixels: each shown object's picture
// (tinted by its colour) or fill, its label's mesh as it stands (so faders
// and outlines show per letter), a text input's text, with the children of
// a mask clipped to its rectangle. Scenes are drawn in the order given, the
// later on top; disabled buttons are drawn dimmed. The scenes stay inside
// the game's box; overlays over them may reach into the letterbox bands
// around it (a tall phone's banners).
class SceneRenderer {
 public:
  // `pictureBudgetScreens`: how many whole screens' worth of pixels the
  // pictures' textures may take together, at the size they are drawn, so
  // that the budget follows the window.
  SceneRenderer(SDL_Renderer* renderer, SdlFont& font, const std::filesystem::path& assetDir,
                float pixelScale, float pictureBudgetScreens);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  void SetPixelScale(float pixelScale);
  // Draws the whole frame, or only what lies in `region` over the last one.
  void Draw(std::span<Scene* const> scenes, std::span<const Overlay> overlays,
            const TypingState& typing, const ScreenRect* region = nullptr);
  // Draws as Draw does unless the frame would be the one drawn last: the
  // same revision of the scenes' changes, overlays, typing, glyph atlas,
  // pictures and output size. When only boxes changed (ChangeTracker) and
  // the renderer keeps the last frame, only they are drawn again. Returns
  // whether it drew.
  bool DrawIfChanged(ChangeTracker& changes, std::span<Scene* const> scenes,
                     std::span<const Overlay> overlays, const TypingState& typing);
  // The next DrawIfChanged draws: what was shown may be gone (a window exposed).
  void ForgetLastFrame() { lastFrame_.reset(); }
  ImageCache& Images() { return images_; }
  // Draws as Draw does, with every picture the frame shows: waits for those
  // still being made (for screenshots, which are drawn once).
  void DrawWithEveryPicture(std::span<Scene* const> scenes, std::span<const Overlay> overlays,
                            const TypingState& typing);
  // Asks for every picture the scene's objects and templates name, at the
  // size it is drawn, while the budget has room, so that its first showing
  // need not wait for them. An object `deferred` names is left out, with
  // its children: its pictures are made when a frame shows them.
  using DeferredObject = std::function<bool(const ObjectData&)>;
  void PrefetchPictures(const SceneData& scene, const DeferredObject& deferred = nullptr);

 private:
  // Has the GPU's programs for every kind of drawing made now, not in a frame.
  void PrepareGpuPrograms();
  void PrefetchObject(const ObjectData& object, const ScreenRect& parent,
                      const DeferredObject& deferred);
  void DrawObject(GameObject& object, const ScreenRect& parent, const TypingState& typing);
  void DrawPicture(const Layout& layout, const ScreenRect& rect, bool dimmed);
  void DrawLabel(Label& label, const ScreenRect& rect);
  void DrawInput(const TextInput& input, const ScreenRect& rect, const TypingState& typing);
  // Adds the text's glyphs on one line from the pen at (x, baseline y) to the
  // mesh being built, and returns where the pen ends.
  float DrawGlyphRun(std::string_view text, float size, Color color, float x, float y);
  void DrawMesh(std::span<const SDL_Vertex> vertices, std::span<const int> indices);
  // The overlays, each moved by (dx, dy) reference pixels.
  void DrawOverlays(std::span<const Overlay> overlays, float dx, float dy);
  // Every label lays its text out again: the atlas has grown or started over.
  void RelayoutLabels(std::span<Scene* const> scenes);
  // What the first thing drawn hides for certain: an opaque picture or fill
  // (empty when it is not opaque). The frame is cleared only around it.
  ScreenRect OpaqueBackground(std::span<Scene* const> scenes);
  std::optional<ScreenRect> FirstDrawnOpaque(const GameObject& object, const ScreenRect& parent);
  void ClearAround(const ScreenRect& area, const ScreenRect& opaque);
  // The reference pixels the listed changes reach, whole; none when they
  // are all hidden.
  std::optional<ScreenRect> BoxesChanged(const ChangeTracker& changes);
  // Back to the innermost clip: none for a whole frame's outermost.
  void RestoreClip();

  // What a drawn frame showed, to tell whether the next would be the same.
  struct FrameKey {
    std::uint64_t revision = 0;
    std::uint32_t atlasGeneration = 0;
    std::uint64_t pictures = 0;
    float pixelScale = 0.0f;
    int outputWidth = 0, outputHeight = 0;
    const TextInput* typingInput = nullptr;
    std::string composition;
    std::vector<Overlay> overlays;

    bool operator==(const FrameKey&) const = default;
  };

  SDL_Renderer* renderer_;
  SdlFont& font_;
  ImageCache images_;
  float pixelScale_;
  float pictureBudgetScreens_;
  std::uint32_t atlasGeneration_ = 0;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::u16string units_;
  std::vector<ScreenRect> clips_;
  std::optional<FrameKey> lastFrame_;
  // The scenes of the last whole frame, and of the one before it.
  std::vector<std::string> drawnScenes_, lastScenes_;
  bool keepsDrawnFrame_ = false;
  bool region_ = false;  // the frame being drawn is a region over the last
  FrameKey frame_;
  // The output size at the last full clear; the bars around the game need
  // clearing again when it changes.
  int clearedWidth_ = 0, clearedHeight_ = 0;
  // The last whole frame drew overlays in the bands, which the next clears.
  bool overlaysBeyond_ = false;
};

}  // namespace platform::sdl
