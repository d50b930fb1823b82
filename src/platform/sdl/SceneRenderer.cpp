#include "platform/sdl/SceneRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/scene/ChangeTracker.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneData.h"
#include "platform/sdl/SdlFont.h"
#include "platform/sdl/WholeOutput.h"
#include "platform/text/Utf16.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Mask.h"
#include "platform/ui/TextInput.h"

namespace platform::sdl {
namespace {

// A disabled button keeps this share of its colour, as common toolkits dim it.
constexpr float DimmedShare = 0.55f;
constexpr Color PlaceholderColor{150, 150, 160, 255};
constexpr Color InputTextColor{20, 24, 40, 255};
// What the input method is still composing, set apart from the typed text.
constexpr Color CompositionColor{40, 90, 200, 255};

SDL_Color ToSdl(Color c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

// Alpha is left alone, so a dimmed picture gets darker but not more transparent: 255 becomes 140
// in each colour channel.
Color Dim(Color c) {
  auto dim = [](std::uint8_t v) { return static_cast<std::uint8_t>(v * DimmedShare); };
  return Color{dim(c.r), dim(c.g), dim(c.b), c.a};
}

// A rectangle without size still counts as a point to be enclosed, which BoxesChanged uses to take
// in single vertices.
ScreenRect Union(const ScreenRect& a, const ScreenRect& b) {
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.width, b.x + b.width);
  const float y1 = std::max(a.y + a.height, b.y + b.height);
  return ScreenRect{x0, y0, x1 - x0, y1 - y0};
}

// Rectangles that do not meet give size 0 rather than a negative one: spans 0 to 10 and 20 to 30
// would yield -10 and are held at 0.
ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width);
  const float y1 = std::min(a.y + a.height, b.y + b.height);
  return ScreenRect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

SDL_Rect ToClip(const ScreenRect& r) {
  return SDL_Rect{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                  static_cast<int>(r.height)};
}

// Whether any overlay reaches past the game's box into a letterbox band.
bool ReachesBeyondTheGame(std::span<const Overlay> overlays) {
  return std::any_of(overlays.begin(), overlays.end(), [](const Overlay& overlay) {
    const ScreenRect& box = ReferenceScreen;
    const ScreenRect& r = overlay.rect;
    return r.x < box.x || r.y < box.y || r.x + r.width > box.x + box.width ||
           r.y + r.height > box.y + box.height;
  });
}

// Whether the output shows bands around the game's box, a pixel or more.
bool HasBands(const ScreenRect& output) {
  constexpr float Pixel = 1.0f;
  return output.x <= -Pixel || output.y <= -Pixel ||
         output.x + output.width >= ReferenceScreen.width + Pixel ||
         output.y + output.height >= ReferenceScreen.height + Pixel;
}

// Looks at the object's own button, so the children of a disabled button keep their full colours.
bool IsDimmed(const GameObject& object) {
  const auto* button = object.GetComponent<Button>();
  return button && !button->Interactable();
}

template <class T>
T* Enabled(const GameObject& object) {
  T* component = object.GetComponent<T>();
  return component && component->Enabled() ? component : nullptr;
}

// Bytes of ARGB texture that many screens take at this scale.
std::size_t BytesOfScreens(float screens, float pixelScale) {
  const double pixels =
      static_cast<double>(ReferenceScreen.width) * ReferenceScreen.height * pixelScale * pixelScale;
  return static_cast<std::size_t>(screens * pixels * 4.0);
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, SdlFont& font,
                             const std::filesystem::path& assetDir, float pixelScale,
                             float pictureBudgetScreens)
    : renderer_(renderer),
      font_(font),
      images_(renderer, assetDir, BytesOfScreens(pictureBudgetScreens, pixelScale)),
      pixelScale_(pixelScale),
      pictureBudgetScreens_(pictureBudgetScreens) {
  // The software renderer draws into a surface that keeps the last frame;
  // a GPU's back buffers do not, so there every frame is drawn whole.
  SDL_RendererInfo info{};
  keepsDrawnFrame_ =
      SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  font_.SetPixelScale(pixelScale);
  if (!keepsDrawnFrame_) PrepareGpuPrograms();
}

void SceneRenderer::PrepareGpuPrograms() {
  // A GPU renderer makes the program of each kind of drawing at its first
  // draw, and waits there for the driver to link it: on a page over a
  // tenth of a second at 4x, inside whichever frame first drew that way.
  // One draw of each kind the frames make (filled rectangles, the glyphs'
  // and pictures' ARGB textures, the page's pictures in RGBA), into a
  // texture of one pixel, makes them all before the first frame.
  SDL_Texture* target =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 1, 1);
  if (!target) return;
  SDL_Texture* before = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, target);
  const SDL_Rect pixel{0, 0, 1, 1};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderFillRect(renderer_, &pixel);
  for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA32}) {
    SDL_Texture* texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (!texture) continue;
    SDL_RenderCopy(renderer_, texture, nullptr, &pixel);
    SDL_RenderFlush(renderer_);
    SDL_DestroyTexture(texture);
  }
  SDL_SetRenderTarget(renderer_, before);
  SDL_DestroyTexture(target);
}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::SetPixelScale(float pixelScale) {
  if (pixelScale == pixelScale_) return;
  // The pictures were rasterised for the old size.
  images_.Clear();
  images_.SetBudget(BytesOfScreens(pictureBudgetScreens_, pixelScale));
  pixelScale_ = pixelScale;
  font_.SetPixelScale(pixelScale);
}

void SceneRenderer::PrefetchPictures(const SceneData& scene, const DeferredObject& deferred) {
  for (const ObjectData& object : scene.objects) PrefetchObject(object, ReferenceScreen, deferred);
  for (const auto& [name, object] : scene.templates)
    PrefetchObject(object, ReferenceScreen, deferred);
}

void SceneRenderer::PrefetchObject(const ObjectData& object, const ScreenRect& parent,
                                   const DeferredObject& deferred) {
  if (deferred && deferred(object)) return;
  const ScreenRect rect = PlaceInParent(object.layout, parent);
  if (!object.layout.image.empty())
    images_.Prefetch(object.layout.image, rect.width * pixelScale_, rect.height * pixelScale_);
  for (const ObjectData& child : object.children) PrefetchObject(child, rect, deferred);
}

void SceneRenderer::DrawWithEveryPicture(std::span<Scene* const> scenes,
                                         std::span<const Overlay> overlays,
                                         const TypingState& typing) {
  // One frame asks for every picture it misses; the next has them.
  for (int attempt = 0; attempt < 3; ++attempt) {
    images_.Collect();
    Draw(scenes, overlays, typing);
    // A picture that cannot be read does not count as missed once its failure is known, so a
    // broken file does not use up the attempts.
    if (!images_.MissedPictures()) return;
    images_.WaitForMissedPictures();
  }
}

// A label's mesh holds places in the glyph atlas, which change meaning when the atlas grows or
// starts over, so the labels must build their meshes again.
void SceneRenderer::RelayoutLabels(std::span<Scene* const> scenes) {
  for (Scene* scene : scenes)
    scene->ForEachObject([](GameObject& object) {
      if (auto* label = object.GetComponent<Label>()) label->MarkLayoutDirty();
    });
}

// Encloses the changed objects that are shown in one rectangle. With no such object there is no
// region, and DrawIfChanged then draws the whole frame; changes wholly off the screen give a
// region of size 0.
std::optional<ScreenRect> SceneRenderer::BoxesChanged(const ChangeTracker& changes) {
  std::optional<ScreenRect> region;
  for (const GameObject* object : changes.ChangedWithin()) {
    if (!object->IsShown()) continue;
    ScreenRect box = ScreenRectOf(*object);
    // Letters may reach past their box (outlines, a line too long for it).
    if (auto* label = object->GetComponent<Label>()) {
      // Vertices are relative to the label's original corner, so it is kept apart from the box,
      // which grows in the loop.
      const ScreenRect at = box;
      for (const UIVertex& v : label->Mesh().Vertices())
        box = Union(box, ScreenRect{at.x + v.position.x, at.y + v.position.y, 0.0f, 0.0f});
    }
    region = region ? Union(*region, box) : box;
  }
  if (!region) return region;
  // Whole reference pixels with a margin for filtering at the edges.
  constexpr float Margin = 4.0f;
  // A box from 10.5 to 30.5 becomes 6 to 35: the margin widens it to 6.5 and 34.5, then both edges
  // are rounded outwards.
  const float x0 = std::floor(region->x - Margin), y0 = std::floor(region->y - Margin);
  const float x1 = std::ceil(region->x + region->width + Margin);
  const float y1 = std::ceil(region->y + region->height + Margin);
  return Intersect(ReferenceScreen, ScreenRect{x0, y0, x1 - x0, y1 - y0});
}

bool SceneRenderer::DrawIfChanged(ChangeTracker& changes, std::span<Scene* const> scenes,
                                  std::span<const Overlay> overlays, const TypingState& typing) {
  // Comes before the arrivals are read, so that a picture finished since the last frame already
  // makes this one differ.
  images_.Collect();
  frame_.atlasGeneration = font_.Atlas().Generation();
  frame_.pictures = images_.Arrivals();
  frame_.pixelScale = pixelScale_;
  SDL_GetRendererOutputSize(renderer_, &frame_.outputWidth, &frame_.outputHeight);
  frame_.typingInput = typing.input;
  frame_.composition = typing.composition;
  frame_.overlays.assign(overlays.begin(), overlays.end());
  // The last revision is filled in for the comparison, so that it tells whether anything besides
  // the scenes' contents differs; the real revision follows right after.
  frame_.revision = lastFrame_ ? lastFrame_->revision : 0;
  const bool sameBesideScenes = lastFrame_ && *lastFrame_ == frame_;
  frame_.revision = changes.Revision();
  if (sameBesideScenes && lastFrame_->revision == frame_.revision) return false;
  // Where the last frame is still there to draw over, and only boxes
  // changed (letters revealed), only those boxes are drawn again.
  std::optional<ScreenRect> region;
  // A region is not enough if an overlay, the typing state, the atlas, the scale or the output
  // size differs, as those may alter pixels outside the changed boxes.
  if (sameBesideScenes && keepsDrawnFrame_ && !changes.ChangedEverywhere())
    region = BoxesChanged(changes);
  if (region && (region->width <= 0.0f || region->height <= 0.0f)) {
    changes.Drawn();
    lastFrame_ = frame_;  // the boxes that changed are hidden
    return false;
  }
  Draw(scenes, overlays, typing, region ? &*region : nullptr);
  // Drawing itself lays labels out and builds meshes, which counts as
  // changes; they are in this frame already.
  changes.Drawn();
  // The revision is read again because drawing may have raised it. The atlas generation stays as
  // it was before drawing, so if new glyphs made the atlas grow in this frame, the next call sees
  // a difference and draws again with fresh meshes.
  frame_.revision = changes.Revision();
  lastFrame_ = frame_;
  return true;
}

// The first object that draws lies under all others, so the search ends there even if it hides
// nothing. An empty result makes ClearAround clear the whole area.
ScreenRect SceneRenderer::OpaqueBackground(std::span<Scene* const> scenes) {
  for (Scene* scene : scenes)
    for (const auto& root : scene->Roots())
      if (auto opaque = FirstDrawnOpaque(*root, ReferenceScreen)) return *opaque;
  return {};
}

// Has three answers: nothing when this object and its children draw nothing and the search must go
// on, an empty rectangle when the first thing drawn lets the background through, and otherwise the
// part of the screen it covers.
std::optional<ScreenRect> SceneRenderer::FirstDrawnOpaque(const GameObject& object,
                                                          const ScreenRect& parent) {
  if (!object.ActiveSelf() || object.IsDestroyed()) return std::nullopt;
  const Layout& layout = object.GetLayout();
  const ScreenRect rect = PlaceInParent(layout, parent);
  // An image with alpha 0 counts as drawing too; it then fails the test for solid, which errs
  // towards clearing more.
  const bool draws = !layout.image.empty() || (layout.fill && layout.color.a > 0) ||
                     Enabled<Label>(object) || Enabled<TextInput>(object);
  if (!draws) {
    // Groups draw nothing of their own; their first child drawn decides.
    for (const auto& child : object.Children())
      if (auto opaque = FirstDrawnOpaque(*child, rect)) return opaque;
    return std::nullopt;
  }
  const bool solid = layout.color.a == 255 && !IsDimmed(object) && !Enabled<Label>(object) &&
                     !Enabled<TextInput>(object);
  if (!solid) return ScreenRect{};
  if (!layout.image.empty()) {
    // Asks for the same size as DrawPicture, so both use one cache entry. A picture still being
    // made hides nothing yet, and everything beneath it has to be cleared.
    const ImageCache::Image* image =
        images_.Get(layout.image, rect.width * pixelScale_, rect.height * pixelScale_);
    if (!image || !image->opaque) return ScreenRect{};
  }
  return Intersect(rect, ReferenceScreen);
}

// Fills the area with black except for the opaque part, split into four strips that do not
// overlap. For an area of 100 x 100 with an opaque part from 10 to 90 both ways, the strips above
// and below are 100 x 10 and those at the sides 10 x 80.
void SceneRenderer::ClearAround(const ScreenRect& area, const ScreenRect& opaque) {
  // Whole pixels of the opaque part, shrunk so that no edge is left uncleared.
  const float x0 = std::ceil(opaque.x), y0 = std::ceil(opaque.y);
  const float x1 = std::floor(opaque.x + opaque.width), y1 = std::floor(opaque.y + opaque.height);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (x1 <= x0 || y1 <= y0) {
    const SDL_Rect all = ToClip(area);
    SDL_RenderFillRect(renderer_, &all);
    return;
  }
  const float ax1 = area.x + area.width, ay1 = area.y + area.height;
  const ScreenRect strips[] = {
      {area.x, area.y, area.width, y0 - area.y},  // above
      {area.x, y1, area.width, ay1 - y1},         // below
      {area.x, y0, x0 - area.x, y1 - y0},         // left
      {x1, y0, ax1 - x1, y1 - y0},                // right
  };
  for (const ScreenRect& strip : strips) {
    // The opaque part may reach beyond a small region, which gives strips of negative size or
    // strips outside the area. With the area starting at x 40 and the opaque part at 10, the left
    // strip is -30 wide; the intersection makes it 0 and it is skipped.
    const ScreenRect inside = Intersect(strip, area);
    if (inside.width <= 0.0f || inside.height <= 0.0f) continue;
    const SDL_Rect rect = ToClip(inside);
    SDL_RenderFillRect(renderer_, &rect);
  }
}

void SceneRenderer::Draw(std::span<Scene* const> scenes, std::span<const Overlay> overlays,
                         const TypingState& typing, const ScreenRect* region) {
  images_.StartFrame();
  if (font_.Atlas().Generation() != atlasGeneration_) {
    atlasGeneration_ = font_.Atlas().Generation();
    RelayoutLabels(scenes);
  }
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  region_ = region != nullptr;
  clips_.assign(1, region ? *region : ReferenceScreen);
  RestoreClip();
  // Overlays in the letterbox bands are drawn in whole frames only, as the
  // region of a partial one lies inside the game's box.
  const bool beyond = !region && ReachesBeyondTheGame(overlays);
  // The letterbox bars keep their black while the output keeps its size and
  // shows nothing in them; inside them, only what the background picture
  // does not hide is cleared. Bands that hold or held an overlay are cleared
  // whole, and on every frame of a renderer whose frames are not kept.
  const bool clearBands =
      beyond || overlaysBeyond_ || (!keepsDrawnFrame_ && HasBands(OutputAroundGame(renderer_)));
  if (!region && (width != clearedWidth_ || height != clearedHeight_ || clearBands)) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    clearedWidth_ = width;
    clearedHeight_ = height;
  } else {
    ClearAround(clips_.front(), OpaqueBackground(scenes));
  }
  if (!region) overlaysBeyond_ = beyond;
  for (Scene* scene : scenes) {
    images_.DrawingScene(scene->Name());
    for (const auto& root : scene->Roots()) DrawObject(*root, ReferenceScreen, typing);
  }
  images_.DrawingScene({});
  // A whole frame shows every picture the scenes need: those of a scene gone
  // since the last one, and not drawn again, go too.
  if (!region) {
    drawnScenes_.swap(lastScenes_);
    drawnScenes_.clear();
    for (Scene* scene : scenes) drawnScenes_.push_back(scene->Name());
    for (const std::string& gone : lastScenes_)
      if (std::find(drawnScenes_.begin(), drawnScenes_.end(), gone) == drawnScenes_.end())
        images_.DropScene(gone);
  }
  if (!beyond) {
    DrawOverlays(overlays, 0.0f, 0.0f);
    return;
  }
  const WholeOutput whole(renderer_);
  DrawOverlays(overlays, -whole.OriginX(), -whole.OriginY());
}

void SceneRenderer::DrawOverlays(std::span<const Overlay> overlays, float dx, float dy) {
  for (const Overlay& overlay : overlays) {
    Layout layout;
    layout.image = overlay.image;
    layout.color = overlay.color;
    layout.fill = true;
    const ScreenRect& r = overlay.rect;
    DrawPicture(layout, ScreenRect{r.x + dx, r.y + dy, r.width, r.height}, false);
    for (const OverlayText& line : overlay.texts) {
      vertices_.clear();
      indices_.clear();
      const float baseline = line.rect.y + dy +
                             (line.rect.height - font_.LineHeight(line.size)) * 0.5f +
                             font_.Baseline(line.size);
      DrawGlyphRun(line.text, line.size, line.color, line.rect.x + dx, baseline);
      DrawMesh(vertices_, indices_);
    }
  }
}

// With the bottom entry alone and no region, clipping is switched off altogether; otherwise the
// top entry applies.
void SceneRenderer::RestoreClip() {
  const SDL_Rect clip = ToClip(clips_.back());
  SDL_RenderSetClipRect(renderer_, clips_.size() == 1 && !region_ ? nullptr : &clip);
}

// An inactive or destroyed object takes its whole subtree out of the frame. The object's own
// picture comes first, then its text, then its children on top, each placed within this object's
// rectangle.
void SceneRenderer::DrawObject(GameObject& object, const ScreenRect& parent,
                               const TypingState& typing) {
  if (!object.ActiveSelf() || object.IsDestroyed()) return;
  const Layout& layout = std::as_const(object).GetLayout();
  const ScreenRect rect = PlaceInParent(layout, parent);
  DrawPicture(layout, rect, IsDimmed(object));
  if (auto* label = Enabled<Label>(object)) DrawLabel(*label, rect);
  if (auto* input = Enabled<TextInput>(object)) DrawInput(*input, rect, typing);
  if (object.Children().empty()) return;

  // The mask limits the children alone; the object's own picture and text are already drawn.
  const bool clips = Enabled<Mask>(object) != nullptr;
  if (clips) {
    // Cut with the clip in force, so a nested mask can narrow the visible area but not widen it.
    clips_.push_back(Intersect(clips_.back(), rect));
    const SDL_Rect clip = ToClip(clips_.back());
    SDL_RenderSetClipRect(renderer_, &clip);
  }
  for (const auto& child : object.Children()) DrawObject(*child, rect, typing);
  if (clips) {
    clips_.pop_back();
    RestoreClip();
  }
}

// An image takes precedence over a fill: while it is still being made nothing is drawn, even if
// the layout asks for a fill.
void SceneRenderer::DrawPicture(const Layout& layout, const ScreenRect& rect, bool dimmed) {
  if (rect.width <= 0.0f || rect.height <= 0.0f) return;
  const Color color = dimmed ? Dim(layout.color) : layout.color;
  if (color.a == 0) return;
  const SDL_FRect to{rect.x, rect.y, rect.width, rect.height};
  if (!layout.image.empty()) {
    const ImageCache::Image* image =
        images_.Get(layout.image, rect.width * pixelScale_, rect.height * pixelScale_);
    if (!image) return;
    // Objects with the same image and size share one texture, which keeps its last settings, so
    // tint, alpha and blending are set before each copy.
    SDL_SetTextureColorMod(image->texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(image->texture, color.a);
    SDL_SetTextureBlendMode(
        image->texture, image->opaque && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(renderer_, image->texture, nullptr, &to);
    return;
  }
  if (!layout.fill) return;
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  SDL_RenderFillRectF(renderer_, &to);
}

// The label's vertices are relative to its box and are moved to the box's place on the screen
// here, so the label's mesh itself stays unchanged.
void SceneRenderer::DrawLabel(Label& label, const ScreenRect& rect) {
  const MeshBuilder& mesh = label.Mesh();
  vertices_.clear();
  for (const UIVertex& v : mesh.Vertices())
    vertices_.push_back(SDL_Vertex{SDL_FPoint{rect.x + v.position.x, rect.y + v.position.y},
                                   ToSdl(v.color), SDL_FPoint{v.uv0.x, v.uv0.y}});
  indices_.assign(mesh.Indices().begin(), mesh.Indices().end());
  DrawMesh(vertices_, indices_);
}

void SceneRenderer::DrawMesh(std::span<const SDL_Vertex> vertices, std::span<const int> indices) {
  if (vertices.empty() || indices.empty()) return;
  // The texture is asked for after the vertices are built, since that call uploads glyphs added in
  // the meantime and may replace the texture with a larger one.
  SDL_RenderGeometry(renderer_, font_.Atlas().Texture(renderer_), vertices.data(),
                     static_cast<int>(vertices.size()), indices.data(),
                     static_cast<int>(indices.size()));
}

// Appends one quad for each glyph with ink and returns where the next glyph would start, so
// several runs can be joined into one mesh. The caller clears the buffers first; y is the
// baseline, not the top of the line.
float SceneRenderer::DrawGlyphRun(std::string_view text, float size, Color color, float x,
                                  float y) {
  const SDL_Color tint = ToSdl(color);
  Utf8ToUtf16(text, units_);
  float pen = x;
  for (std::size_t at = 0; at < units_.size();) {
    std::size_t length = 1;
    // CodePointAt reports in length how many units it read, so a character made of two UTF-16
    // units is drawn once.
    const GlyphMetrics g = font_.Glyph(CodePointAt(units_, at, length), size);
    at += length;
    if (g.HasInk()) {
      const int first = static_cast<int>(vertices_.size());
      vertices_.push_back({{pen + g.left, y + g.top}, tint, {g.u0, g.v0}});
      vertices_.push_back({{pen + g.right, y + g.top}, tint, {g.u1, g.v0}});
      vertices_.push_back({{pen + g.right, y + g.bottom}, tint, {g.u1, g.v1}});
      vertices_.push_back({{pen + g.left, y + g.bottom}, tint, {g.u0, g.v1}});
      // Two triangles share the diagonal from the first corner to the third. With 8 vertices
      // already there, the indices are 8, 9, 10 and 8, 10, 11.
      for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + i);
    }
    pen += g.advance;
  }
  return pen;
}

// The text's size follows from the box: one 80 high gets letters of size 40 and a padding of 16.
// The placeholder shows while the input is empty and goes as soon as it has the focus.
void SceneRenderer::DrawInput(const TextInput& input, const ScreenRect& rect,
                              const TypingState& typing) {
  const bool focused = typing.input == &input;
  const float size = rect.height * 0.5f;
  const float padding = size * 0.4f;
  const float baseline =
      rect.y + (rect.height - font_.LineHeight(size)) * 0.5f + font_.Baseline(size);
  const bool placeholder = input.Text().empty() && !focused;

  vertices_.clear();
  indices_.clear();
  float pen = rect.x + padding;
  if (placeholder) {
    DrawGlyphRun(input.Placeholder(), size, PlaceholderColor, pen, baseline);
  } else {
    pen = DrawGlyphRun(input.Text(), size, InputTextColor, pen, baseline);
    // The text being composed continues where the typed text ends, which leaves the pen where the
    // caret belongs.
    if (focused) pen = DrawGlyphRun(typing.composition, size, CompositionColor, pen, baseline);
  }
  // While typing, a name longer than the box scrolls left so that the
  // caret stays inside it.
  const float caretRoom = rect.x + rect.width - padding - 6.0f;
  if (focused && pen > caretRoom) {
    // A box from 100 to 400 with padding 16 leaves room up to 378, so a pen at 400 moves
    // everything 22 to the left. The 6 held back are the caret's gap of 2 and its width of 4.
    const float shift = pen - caretRoom;
    for (SDL_Vertex& vertex : vertices_) vertex.position.x -= shift;
    pen -= shift;
  }
  // Long names scroll out of the box rather than over its neighbours.
  const SDL_Rect clip = ToClip(Intersect(clips_.back(), rect));
  // This clip is set without going onto the stack, so the RestoreClip at the end must bring back
  // the one in force before.
  SDL_RenderSetClipRect(renderer_, &clip);
  DrawMesh(vertices_, indices_);
  if (focused) {
    // Reaches from 0.9 of the text size above the baseline to 0.2 below it: at size 40 it starts
    // 36 above and is 44 tall.
    const SDL_FRect caret{pen + 2.0f, baseline - size * 0.9f, 4.0f, size * 1.1f};
    SDL_SetRenderDrawColor(renderer_, InputTextColor.r, InputTextColor.g, InputTextColor.b, 255);
    SDL_RenderFillRectF(renderer_, &caret);
  }
  RestoreClip();
}

}  // namespace platform::sdl
