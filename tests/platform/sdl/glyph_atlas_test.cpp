#include "platform/sdl/GlyphAtlas.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using platform::sdl::GlyphAtlas;

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface MakeSurface(int width, int height) {
  return Surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888),
                 &SDL_FreeSurface);
}

// A glyph of `size` square whose coverage tells it apart: white, alpha `mark`.
Surface Glyph(int size, std::uint8_t mark) {
  Surface glyph = MakeSurface(size, size);
  SDL_FillRect(glyph.get(), nullptr, SDL_MapRGBA(glyph->format, 255, 255, 255, mark));
  return glyph;
}

// Text drawn as labels draw it: one quad of the glyph at `place`, tinted.
void DrawTinted(SDL_Renderer* renderer, GlyphAtlas& atlas, GlyphAtlas::Place place, int size,
                SDL_Color tint) {
  SDL_Texture* texture = atlas.Texture(renderer);
  const float width = static_cast<float>(atlas.Width());
  const float height = static_cast<float>(atlas.Height());
  const float u0 = place.x / width, v0 = place.y / height;
  const float u1 = (place.x + size) / width, v1 = (place.y + size) / height;
  const SDL_Vertex quad[] = {{{0, 0}, tint, {u0, v0}},
                             {{10, 0}, tint, {u1, v0}},
                             {{10, 10}, tint, {u1, v1}},
                             {{0, 10}, tint, {u0, v1}}};
  const int indices[] = {0, 1, 2, 0, 2, 3};
  ASSERT_EQ(SDL_RenderGeometry(renderer, texture, quad, 4, indices, 6), 0) << SDL_GetError();
}

// The atlas on SDL's software renderer, which needs no display.
class GlyphAtlasTest : public ::testing::Test {
 protected:
  GlyphAtlasTest()
      : target_(MakeSurface(64, 64)), renderer_(SDL_CreateSoftwareRenderer(target_.get())) {}
  ~GlyphAtlasTest() override { SDL_DestroyRenderer(renderer_); }

  // The texel of the atlas's texture at (x, y), read back through the renderer.
  std::uint32_t TexelAt(int x, int y) { return TexelAt(atlas_, x, y); }
  std::uint32_t TexelAt(GlyphAtlas& atlas, int x, int y) {
    SDL_Texture* texture = atlas.Texture(renderer_);
    SDL_SetRenderTarget(renderer_, texture);
    std::uint32_t texel = 0;
    const SDL_Rect one{x, y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ARGB8888, &texel, 4), 0)
        << SDL_GetError();
    SDL_SetRenderTarget(renderer_, nullptr);
    return texel;
  }

  Surface target_;
  SDL_Renderer* renderer_;
  GlyphAtlas atlas_;
};

TEST_F(GlyphAtlasTest, GrowsWhenFullAndKeepsTheGlyphsItHeld) {
  const Surface first = Glyph(100, 0x80);
  const auto place = atlas_.Add(first.get(), 0, 0, 100, 100);
  ASSERT_TRUE(place);
  EXPECT_EQ(TexelAt(place->x + 50, place->y + 50), 0x80FFFFFFu);
  EXPECT_EQ(TexelAt(place->x - 1, place->y), 0x00FFFFFFu) << "the padding is clear";
  const std::uint32_t generation = atlas_.Generation();

  // 104-texel cells: 16 fill the first size, the 17th needs more room.
  const Surface other = Glyph(100, 0x40);
  std::optional<GlyphAtlas::Place> last;
  for (int i = 1; i < 17; ++i) last = atlas_.Add(other.get(), 0, 0, 100, 100);
  ASSERT_TRUE(last);
  EXPECT_EQ(atlas_.Width(), 2 * GlyphAtlas::FirstSize) << "wider first, at half the bytes";
  EXPECT_EQ(atlas_.Height(), GlyphAtlas::FirstSize);
  EXPECT_NE(atlas_.Generation(), generation) << "texture coordinates changed meaning";
  EXPECT_EQ(atlas_.Clears(), 0u) << "nothing was dropped";
  EXPECT_EQ(TexelAt(place->x + 50, place->y + 50), 0x80FFFFFFu) << "copied into the grown one";
  EXPECT_EQ(TexelAt(last->x + 50, last->y + 50), 0x40FFFFFFu);
  EXPECT_EQ(atlas_.TextureBytes(), 2u * 1024 * 1024);

  // The shelf in use ran on into the new width and takes five more; the
  // 22nd glyph makes the atlas taller, on a new shelf below.
  const GlyphAtlas::Place lastWide = *last;
  for (int i = 17; i < 21; ++i) last = atlas_.Add(other.get(), 0, 0, 100, 100);
  ASSERT_EQ(atlas_.Height(), GlyphAtlas::FirstSize);
  EXPECT_EQ(last->y, lastWide.y) << "on the shelf in use";
  const Surface below = Glyph(100, 0x20);
  const auto taller = atlas_.Add(below.get(), 0, 0, 100, 100);
  ASSERT_TRUE(taller);
  EXPECT_EQ(atlas_.Width(), 2 * GlyphAtlas::FirstSize);
  EXPECT_EQ(atlas_.Height(), 2 * GlyphAtlas::FirstSize);
  EXPECT_GT(taller->y, last->y) << "on a new shelf";
  EXPECT_EQ(TexelAt(taller->x + 50, taller->y + 50), 0x20FFFFFFu);
  EXPECT_EQ(TexelAt(lastWide.x + 50, lastWide.y + 50), 0x40FFFFFFu);
  EXPECT_EQ(TexelAt(place->x + 50, place->y + 50), 0x80FFFFFFu);
}

TEST_F(GlyphAtlasTest, GrowingKeepsTheGlyphsUntintedByWhatWasDrawnLast) {
  // The software renderer draws a quad of one colour through the texture's
  // colour and alpha modulation and leaves them set after the draw.
  const struct {
    const char* drawn;
    SDL_Color tint;
  } cases[] = {
      {"a coloured line", {200, 192, 240, 255}},
      {"a line fading in", {255, 255, 255, 96}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drawn);
    GlyphAtlas atlas;
    const Surface first = Glyph(100, 0x80);
    const auto place = atlas.Add(first.get(), 0, 0, 100, 100);
    ASSERT_TRUE(place);
    DrawTinted(renderer_, atlas, *place, 100, c.tint);

    for (int i = 1; i < 17; ++i) {
      ASSERT_TRUE(atlas.Add(first.get(), 0, 0, 100, 100));
    }
    ASSERT_EQ(atlas.Width(), 2 * GlyphAtlas::FirstSize);
    EXPECT_EQ(TexelAt(atlas, place->x + 50, place->y + 50), 0x80FFFFFFu)
        << "the glyph stays white with its coverage";
  }
}

TEST_F(GlyphAtlasTest, StartsOverOnlyWhenTheLargestSizeIsFull) {
  // Glyphs of a quarter of the largest size, until the atlas must start over.
  const Surface big = Glyph(1000, 0xFF);
  int added = 0;
  while (atlas_.Clears() == 0 && added < 100) {
    const int widthBefore = atlas_.Width(), heightBefore = atlas_.Height();
    ASSERT_TRUE(atlas_.Add(big.get(), 0, 0, 1000, 1000));
    ++added;
    if (atlas_.Clears() == 1) {
      EXPECT_EQ(widthBefore, GlyphAtlas::LargestSize);
      EXPECT_EQ(heightBefore, GlyphAtlas::LargestSize);
    }
  }
  ASSERT_EQ(atlas_.Clears(), 1u);
  EXPECT_GE(added, 12) << "most of the largest size was used first";
  EXPECT_EQ(atlas_.Width(), 2 * GlyphAtlas::FirstSize) << "room for the new glyph alone";
  EXPECT_EQ(atlas_.Height(), 2 * GlyphAtlas::FirstSize);
  const auto place = atlas_.Add(big.get(), 0, 0, 1000, 1000);
  ASSERT_TRUE(place);
  EXPECT_EQ(TexelAt(place->x, place->y), 0xFFFFFFFFu);

  const Surface huge = Glyph(GlyphAtlas::LargestSize, 0xFF);
  EXPECT_FALSE(atlas_.Add(huge.get(), 0, 0, GlyphAtlas::LargestSize, GlyphAtlas::LargestSize));
}

}  // namespace
