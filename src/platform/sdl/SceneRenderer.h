#pragma once

#include <cstdint>
#include <filesystem>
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
struct ObjectData;
struct SceneData;
class Scene;
class TextInput;
class Label;
}  // namespace platform

namespace platform::sdl {

class SdlFont;

// A picture drawn over the scenes that no scene holds, such as an ad banner.
// A line of text drawn over an overlay's picture, left aligned and centred
// on its rectangle's height.
struct OverlayText {
  ScreenRect rect;
  std::string text;
  float size = 32.0f;
  Color color;
};

struct Overlay {
  ScreenRect rect;
  std::string image;
  Color color;
  std::vector<OverlayText> texts;
};

// Draws loaded scenes in reference pixels: each shown object's picture
// (tinted by its colour) or fill, its label's mesh as it stands (so faders
// and outlines show per letter), a text input's text, with the children of
// a mask clipped to its rectangle. Scenes are drawn in the order given, the
// later on top; disabled buttons are drawn dimmed.
class SceneRenderer {
 public:
  SceneRenderer(SDL_Renderer* renderer, SdlFont& font, const std::filesystem::path& assetDir,
                float pixelScale);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  void SetPixelScale(float pixelScale);
  void Draw(std::span<Scene* const> scenes, std::span<const Overlay> overlays,
            const TypingState& typing);
  ImageCache& Images() { return images_; }
  // Rasterises every picture the scene's objects and templates name, at the
  // size it is drawn, so no first showing waits for it.
  void PreloadPictures(const SceneData& scene);

 private:
  void PreloadObject(const ObjectData& object, const ScreenRect& parent);
  void DrawObject(GameObject& object, const ScreenRect& parent, const TypingState& typing);
  void DrawPicture(const Layout& layout, const ScreenRect& rect, bool dimmed);
  void DrawLabel(Label& label, const ScreenRect& rect);
  void DrawInput(const TextInput& input, const ScreenRect& rect, const TypingState& typing);
  // Adds the text's glyphs on one line from the pen at (x, baseline y) to the
  // mesh being built, and returns where the pen ends.
  float DrawGlyphRun(std::string_view text, float size, Color color, float x, float y);
  void DrawMesh(std::span<const SDL_Vertex> vertices, std::span<const int> indices);
  // Every label lays its text out again: the atlas has started over.
  void RelayoutLabels(std::span<Scene* const> scenes);

  SDL_Renderer* renderer_;
  SdlFont& font_;
  ImageCache images_;
  float pixelScale_;
  std::uint32_t atlasGeneration_ = 0;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::u16string units_;
  std::vector<ScreenRect> clips_;
};

}  // namespace platform::sdl
