#pragma once

#include <cstdint>
#include <optional>
#include <vector>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace platform::sdl {

// One texture that holds every glyph drawn so far, packed in shelves. Glyphs
// are white with their coverage in alpha, so a vertex colour tints them.
// It starts small and, when full, doubles its width, then its height, and
// so on, copying what it holds texture to texture: each step costs half
// what doubling both sides would. Only when it cannot grow further does it
// start over empty. No
// copy is kept in memory: a new glyph waits only until the texture is next
// asked for, and then just its rectangle is uploaded.
//
// Texture coordinates are in texels of the atlas as it is now. Generation
// changes whenever they change meaning (grown or started over), so meshes
// must be built again; Clears counts the start-overs, after which every
// place handed out before is gone.
class GlyphAtlas {
 public:
  static constexpr int FirstSize = 512;
  // What every phone's GPU takes; 64 times the glyphs of the first size.
  static constexpr int LargestSize = 4096;

  struct Place {
    int x = 0, y = 0;
  };

  GlyphAtlas() = default;
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Packs the glyph in, growing the atlas or starting it over if it is full;
  // nothing when it cannot fit even in an empty atlas of the largest size.
  std::optional<Place> Add(SDL_Surface* glyph, int x, int y, int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  std::uint32_t Generation() const { return generation_; }
  std::uint32_t Clears() const { return clears_; }
  // Drops every glyph and starts again at the first size.
  void StartOver();

  // The texture with everything added so far: grown and the new glyphs
  // uploaded first if need be.
  SDL_Texture* Texture(SDL_Renderer* renderer);
  // Bytes the texture holds, for the memory figures.
  std::size_t TextureBytes() const;

 private:
  struct Upload {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
  };

  SDL_Texture* MakeTexture(SDL_Renderer* renderer, int width, int height);

  int width_ = FirstSize, height_ = FirstSize;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  std::uint32_t generation_ = 0;
  std::uint32_t clears_ = 0;
  std::vector<Upload> uploads_;
  SDL_Texture* texture_ = nullptr;
  SDL_Renderer* textureOwner_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
};

}  // namespace platform::sdl
