#include "platform/sdl/ImageCache.h"

#include <SDL.h>

#include <cmath>

#include "platform/core/Log.h"

namespace platform::sdl {
namespace {

// Whole physical pixels: a picture of exactly its drawn size is copied
// without scaling, which is both sharper and faster.
int WholePixels(float pixels) { return std::max(1, static_cast<int>(std::ceil(pixels))); }

std::size_t BytesOf(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

}  // namespace

ImageCache::ImageCache(SDL_Renderer* renderer, std::filesystem::path assetDir,
                       std::size_t budgetBytes)
    : renderer_(renderer), budget_(budgetBytes), worker_(std::move(assetDir)) {}

ImageCache::~ImageCache() { Clear(); }

void ImageCache::Clear() {
  for (auto& [key, entry] : textures_) SDL_DestroyTexture(entry.image.texture);
  textures_.clear();
  bytes_ = 0;
}

void ImageCache::Release() {
  Clear();
  worker_.Forget();
  asked_.clear();
  askedBytes_ = 0;
  urgentAsked_ = 0;
}

const ImageCache::Image* ImageCache::Get(std::string_view path, float width, float height) {
  const KeyLess::View key{path, WholePixels(width), WholePixels(height)};
  if (auto it = textures_.find(key); it != textures_.end()) {
    it->second.lastUsed = frame_;
    if (it->second.scene != drawingScene_) it->second.scene = drawingScene_;
    return &it->second.image;
  }
  if (failed_.contains(path)) return nullptr;
  missed_ = true;
  auto [asked, fresh] =
      asked_.try_emplace(PictureKey{std::string(path), std::get<1>(key), std::get<2>(key)},
                         Asked{BytesOf(std::get<1>(key), std::get<2>(key)), false});
  if (fresh) askedBytes_ += asked->second.bytes;
  // Asked ahead of time but still queued: this frame needs it first.
  if (!asked->second.urgent) {
    asked->second.urgent = true;
    ++urgentAsked_;
    worker_.Ask(asked->first, true);
  }
  return nullptr;
}

void ImageCache::Prefetch(std::string_view path, float width, float height) {
  const KeyLess::View key{path, WholePixels(width), WholePixels(height)};
  if (textures_.contains(key) || asked_.contains(key) || failed_.contains(path)) return;
  const std::size_t bytes = BytesOf(std::get<1>(key), std::get<2>(key));
  if (bytes_ + askedBytes_ + bytes > budget_) return;
  auto asked =
      asked_
          .emplace(PictureKey{std::string(path), std::get<1>(key), std::get<2>(key)}, Asked{bytes})
          .first;
  askedBytes_ += bytes;
  worker_.Ask(asked->first, false);
}

void ImageCache::Collect() {
  for (PictureWorker::Done& done : worker_.TakeDone()) Add(std::move(done));
  EvictOverBudget();
}

void ImageCache::WaitWhile(const std::function<bool()>& waiting) {
  while (waiting() && worker_.WaitForMore())
    for (PictureWorker::Done& done : worker_.TakeDone()) Add(std::move(done));
  EvictOverBudget();
  missed_ = false;
}

void ImageCache::Add(PictureWorker::Done done) {
  if (auto asked = asked_.find(done.key); asked != asked_.end()) {
    askedBytes_ -= asked->second.bytes;
    if (asked->second.urgent) --urgentAsked_;
    asked_.erase(asked);
  }
  SDL_Surface* surface = done.raster.surface.get();
  // Asked twice (ahead of time, then by a frame): the first one made counts.
  if (textures_.contains(done.key)) return;
  if (!surface && !done.raster.texture) {
    if (failed_.insert(done.key.path).second)
      LogWarning("cannot read the picture " + done.key.path + ": " + done.raster.problem);
    return;
  }
  const bool opaque = done.raster.opaque;
  const std::size_t bytes = BytesOf(done.key.width, done.key.height);
  // Room first, so the new texture and its surface are never held beside a
  // picture about to go.
  EvictOverBudget(bytes);
  SDL_Texture* texture = done.raster.texture ? done.raster.texture(renderer_)
                                             : SDL_CreateTextureFromSurface(renderer_, surface);
  // The surface goes at once: a full-screen picture is not held twice longer.
  done.raster = {};
  if (!texture) {
    if (failed_.insert(done.key.path).second)
      LogWarning("cannot make a texture of " + done.key.path + ": " + SDL_GetError());
    return;
  }
  bytes_ += bytes;
  ++arrivals_;
  textures_.emplace(std::move(done.key), Entry{{texture, opaque}, bytes, frame_, {}});
}

void ImageCache::EvictOverBudget(std::size_t incoming) {
  while (bytes_ + incoming > budget_) {
    // The picture unused the longest, but none the last frame drew.
    auto oldest = textures_.end();
    for (auto it = textures_.begin(); it != textures_.end(); ++it)
      if (it->second.lastUsed < frame_ &&
          (oldest == textures_.end() || it->second.lastUsed < oldest->second.lastUsed))
        oldest = it;
    if (oldest == textures_.end()) return;
    Drop(oldest);
  }
}

void ImageCache::DropScene(std::string_view scene) {
  for (auto it = textures_.begin(); it != textures_.end();) {
    const auto next = std::next(it);
    if (it->second.scene == scene && it->second.lastUsed < frame_) Drop(it);
    it = next;
  }
}

void ImageCache::Drop(Textures::iterator entry) {
  SDL_DestroyTexture(entry->second.image.texture);
  bytes_ -= entry->second.bytes;
  textures_.erase(entry);
}

}  // namespace platform::sdl
