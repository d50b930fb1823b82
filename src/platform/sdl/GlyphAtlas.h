#pragma once

#include <cstdint>
#include <optional>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace platform::sdl {

// One texture that holds every glyph drawn so far, packed in shelves. Glyphs
// are white with their coverage in alpha, so a vertex colour tints them.
// When it is full it starts over empty and counts a new generation; meshes
// made with the old texture coordinates must then be built again.
class GlyphAtlas {
 public:
  static constexpr int Size = 2048;

  struct Place {
    int x = 0, y = 0;
  };

  GlyphAtlas();
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Copies the glyph in; nothing when it cannot fit even in an empty atlas.
  // May start a new generation first.
  std::optional<Place> Add(SDL_Surface* glyph, int x, int y, int width, int height);
  std::uint32_t Generation() const { return generation_; }
  // Drops every glyph and starts a new generation.
  void StartOver();

  // The texture with everything added so far, uploaded if it changed.
  SDL_Texture* Texture(SDL_Renderer* renderer);

 private:
  void Clear();

  SDL_Surface* pixels_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Renderer* textureOwner_ = nullptr;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  std::uint32_t generation_ = 0;
  bool dirty_ = true;
};

}  // namespace platform::sdl
