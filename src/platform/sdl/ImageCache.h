#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>

struct SDL_Renderer;
struct SDL_Texture;

namespace platform::sdl {

// The pictures of the scenes as textures, loaded on first use. Vector
// pictures are rasterised at the size they are drawn in physical pixels,
// which keeps them sharp at every window size; a new window size starts the
// cache over. A picture that cannot be read is reported once and drawn as
// nothing.
class ImageCache {
 public:
  struct Image {
    SDL_Texture* texture = nullptr;
    bool opaque = false;  // every pixel fully opaque: it may be copied unblended
  };

  ImageCache(SDL_Renderer* renderer, std::filesystem::path assetDir);
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // The picture at `path` below the assets folder for drawing at about
  // width x height physical pixels; nullptr when it cannot be read.
  const Image* Get(const std::string& path, float width, float height);
  // Drops every texture, as when the window's scale has changed.
  void Clear();
  // Counts the pictures that have become ready to draw, so a frame that
  // waited for one is drawn again once it is there.
  std::uint64_t Arrivals() const { return arrivals_; }

 private:
  Image Load(const std::string& path, int width, int height);

  SDL_Renderer* renderer_;
  std::filesystem::path assetDir_;
  std::map<std::pair<std::string, std::uint64_t>, Image, std::less<>> textures_;
  std::set<std::string, std::less<>> failed_;
  std::uint64_t arrivals_ = 0;
};

}  // namespace platform::sdl
