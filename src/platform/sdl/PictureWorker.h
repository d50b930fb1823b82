#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Threads.h"
#include "platform/sdl/PictureRaster.h"

namespace platform::sdl {

// One picture at one drawn size, in physical pixels.
struct PictureKey {
  std::string path;  // below the assets folder
  int width = 0, height = 0;
};

// A thread that rasterises pictures off the frame: asked for a picture at a
// size, it makes the surface, and the main thread takes what is ready and
// turns it into textures (renderers belong to the main thread). Pictures
// the frame is waiting for go before those asked for ahead of time. The
// worker waits while what it made and nobody took would fill a few screens,
// so that surfaces and their textures are not held twice over. A build
// without threads (the page) has the browser make them, one at a time in
// tasks of its own between the frames (BrowserPicture.h); where no browser
// does, it makes them on the main thread as they are taken: every one a
// frame waits for, and one asked for ahead of time per call.
class PictureWorker {
 public:
  struct Done {
    PictureKey key;
    PictureRaster raster;
  };

  explicit PictureWorker(std::filesystem::path assetDir);
  // Drops what was not started, waits for the one in hand, frees the surfaces.
  ~PictureWorker();
  PictureWorker(const PictureWorker&) = delete;
  PictureWorker& operator=(const PictureWorker&) = delete;

  // `urgent`: a frame is drawn without it until it is there.
  void Ask(PictureKey key, bool urgent);
  // Drops what was not started and frees what is done and not taken; the
  // one in hand is still made.
  void Forget();
  // What has been made since the last call, in the order it was finished.
  std::vector<Done> TakeDone();
  // Waits until something is done or nothing is left to do; returns false
  // when nothing is left.
  bool WaitForMore();

 private:
  void Work();
  // Makes the next picture asked for, with the lock held on entry.
  void MakeNext(std::unique_lock<std::mutex>& lock);
#if !SOLMEA_HAS_THREADS
  // As TakeDone asks, with the lock held: the browser's next picture, or
  // the pictures made here.
  void MakeWithoutThreads(std::unique_lock<std::mutex>& lock);
  // Hands the next picture asked for to the browser; false where none makes it.
  bool StartInBrowser();
  void MadeInBrowser(PictureKey key, PictureRaster raster, std::uint64_t generation);
#endif

  std::filesystem::path assetDir_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<PictureKey> asked_;
  std::vector<Done> done_;
  std::size_t doneBytes_ = 0;
  bool busy_ = false;
  bool stopping_ = false;
  std::size_t urgent_ = 0;  // at the front of asked_
#if !SOLMEA_HAS_THREADS
  bool inBrowser_ = false;        // a picture is being made by the browser
  std::uint64_t generation_ = 0;  // counts Forget: what the browser makes after it is dropped
  // Gone with the worker, so that the browser's answer after it finds nothing.
  std::shared_ptr<PictureWorker*> self_ = std::make_shared<PictureWorker*>(this);
#endif
#if SOLMEA_HAS_THREADS
  std::thread thread_;  // last, so it starts once the rest is in place
#endif
};

}  // namespace platform::sdl
