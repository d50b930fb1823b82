#include "platform/sdl/PictureRaster.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

using platform::sdl::RasterisePicture;

// Red on the left half, blue on the right, of a 40 x 20 picture.
constexpr const char* HalvesSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">)"
    R"(<rect x="0" y="0" width="20" height="20" fill="#ff0000" fill-opacity="OPACITY"/>)"
    R"(<rect x="20" y="0" width="20" height="20" fill="#0000ff"/></svg>)";

std::string Halves(const std::string& opacity) {
  std::string svg = HalvesSvg;
  svg.replace(svg.find("OPACITY"), 7, opacity);
  return svg;
}

struct Rgba {
  Uint8 r, g, b, a;
};

Rgba PixelAt(SDL_Surface* surface, int x, int y) {
  const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                    y * surface->pitch);
  Rgba c{};
  SDL_GetRGBA(row[x], surface->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

// Whatever the file's own pixel layout, the picture comes out as ARGB in the
// box's shape, red where it was red and blue where it was blue.
TEST(PictureRaster, ComesOutAsArgbInTheBoxWithItsColours) {
  testsupport::TempDir dir;
  {
    std::ofstream(dir.Path() / "opaque.svg") << Halves("1");
    std::ofstream(dir.Path() / "half.svg") << Halves("0.5");
    // A PNG without alpha, 24 bits a pixel: red and blue halves too.
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 24, SDL_PIXELFORMAT_RGB24);
    const SDL_Rect left{0, 0, 20, 20}, right{20, 0, 20, 20};
    SDL_FillRect(rgb, &left, SDL_MapRGB(rgb->format, 255, 0, 0));
    SDL_FillRect(rgb, &right, SDL_MapRGB(rgb->format, 0, 0, 255));
    ASSERT_EQ(IMG_SavePNG(rgb, (dir.Path() / "rgb.png").c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(rgb);
  }
  struct Case {
    const char* file;
    int width, height;
    Uint8 leftAlpha;
    bool opaque;
  };
  const Case cases[] = {
      {"opaque.svg", 40, 20, 255, true},
      {"opaque.svg", 80, 20, 255, true},  // stretched to a box of other proportions
      {"half.svg", 40, 20, 128, false},
      {"rgb.png", 40, 20, 255, true},
      {"rgb.png", 20, 40, 255, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " in " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    const platform::sdl::PictureRaster raster =
        RasterisePicture(dir.Path() / c.file, c.width, c.height);
    ASSERT_NE(raster.surface, nullptr) << raster.problem;
    SDL_Surface* surface = raster.surface.get();
    EXPECT_EQ(surface->format->format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(surface->w, c.width);
    EXPECT_EQ(surface->h, c.height);
    EXPECT_EQ(raster.opaque, c.opaque);
    const Rgba left = PixelAt(surface, c.width / 8, c.height / 2);
    const Rgba right = PixelAt(surface, c.width - 1 - c.width / 8, c.height / 2);
    EXPECT_GE(left.r, 250);
    EXPECT_LE(left.b, 5);
    EXPECT_NEAR(left.a, c.leftAlpha, 2);
    EXPECT_LE(right.r, 5);
    EXPECT_GE(right.b, 250);
    EXPECT_EQ(right.a, 255);
  }
}

TEST(PictureRaster, APictureThatCannotBeReadSaysWhy) {
  testsupport::TempDir dir;
  std::ofstream(dir.Path() / "broken.png") << "not a picture";
  for (const char* file : {"missing.svg", "broken.png"}) {
    const platform::sdl::PictureRaster raster = RasterisePicture(dir.Path() / file, 10, 10);
    EXPECT_EQ(raster.surface, nullptr) << file;
    EXPECT_FALSE(raster.problem.empty()) << file;
  }
}

}  // namespace
