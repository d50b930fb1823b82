#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/sdl/PictureWorker.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform::sdl {

// The pictures of the scenes as textures, each made for one drawn size in
// physical pixels (vector pictures rasterised at it, every picture stretched
// to its box once), so that drawing copies without scaling and stays sharp
// at every window size; a new window size starts the cache over.
//
// Pictures are made on a worker thread, never in a frame: the scenes to come
// are asked for ahead of time, and a picture a frame needs but that is not
// there yet is asked for first and drawn as soon as it arrives. The textures
// stay within a budget of bytes: what is asked for ahead of time must fit,
// and what a frame needs pushes out the pictures unused the longest. A
// picture last drawn for a scene goes with that scene, unless the frame
// after it draws it too. A picture that cannot be read is reported once
// and drawn as nothing.
class ImageCache {
 public:
  struct Image {
    SDL_Texture* texture = nullptr;
    bool opaque = false;  // every pixel fully opaque: it may be copied unblended
  };

  ImageCache(SDL_Renderer* renderer, std::filesystem::path assetDir, std::size_t budgetBytes);
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // The picture at `path` below the assets folder for drawing at about
  // width x height physical pixels; nullptr while it is being made or when
  // it cannot be read.
  const Image* Get(std::string_view path, float width, float height);
  // Asks for the picture ahead of time, if the budget has room for it.
  void Prefetch(std::string_view path, float width, float height);
  // Turns the pictures the worker has finished into textures, before a
  // frame is drawn or skipped.
  void Collect();
  // A frame is drawn from here on: what it gets counts as used now.
  void StartFrame() {
    ++frame_;
    missed_ = false;
  }
  // The scene whose pictures are asked for next; empty for none (overlays).
  void DrawingScene(std::string_view scene) { drawingScene_ = scene; }
  // Drops the pictures last drawn for `scene`, which is gone, that the
  // frame being drawn has not drawn.
  void DropScene(std::string_view scene);
  // Whether the frame being drawn has gone without a picture on its way.
  bool MissedPictures() const { return missed_; }
  // Waits for the pictures frames have gone without, and collects them with
  // whatever else is done; pictures asked for ahead of time come later.
  void WaitForMissedPictures() {
    WaitWhile([this] { return urgentAsked_ > 0; });
  }
  // Whether pictures asked for are still being made: frames are drawn
  // while they arrive.
  bool PicturesOnTheirWay() const { return !asked_.empty(); }
  // Waits for every picture asked for, ahead of time too.
  void WaitForAllPictures() {
    WaitWhile([this] { return !asked_.empty(); });
  }
  // Drops every texture, as when the window's scale has changed.
  void Clear();
  // Drops every texture and every picture asked for and not yet made, when
  // nothing more is to be drawn for a while: a later frame asks again.
  void Release();

  void SetBudget(std::size_t bytes) { budget_ = bytes; }
  std::size_t Bytes() const { return bytes_; }
  // Counts the pictures that have become ready to draw, so a frame that
  // went without one is drawn again once it is there.
  std::uint64_t Arrivals() const { return arrivals_; }

 private:
  struct Entry {
    Image image;
    std::size_t bytes = 0;
    std::uint64_t lastUsed = 0;
    std::string scene;  // last drawn for; empty: only made ahead of time, or an overlay
  };
  struct Asked {
    std::size_t bytes = 0;
    bool urgent = false;
  };
  // Finds by a view of the path, so a lookup copies no string.
  struct KeyLess {
    using is_transparent = void;
    using View = std::tuple<std::string_view, int, int>;
    static View Of(const PictureKey& k) { return {k.path, k.width, k.height}; }
    static const View& Of(const View& v) { return v; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return Of(a) < Of(b);
    }
  };
  using Textures = std::map<PictureKey, Entry, KeyLess>;

  void WaitWhile(const std::function<bool()>& waiting);
  void Add(PictureWorker::Done done);
  // Drops the pictures unused the longest until `incoming` more bytes fit.
  void EvictOverBudget(std::size_t incoming = 0);
  void Drop(Textures::iterator entry);

  SDL_Renderer* renderer_;
  std::size_t budget_;
  Textures textures_;
  std::map<PictureKey, Asked, KeyLess> asked_;
  std::set<std::string, std::less<>> failed_;
  std::size_t bytes_ = 0;
  std::size_t askedBytes_ = 0;
  int urgentAsked_ = 0;
  std::uint64_t frame_ = 0;
  std::uint64_t arrivals_ = 0;
  bool missed_ = false;
  std::string drawingScene_;
  PictureWorker worker_;
};

}  // namespace platform::sdl
