#include "platform/sdl/PictureWorker.h"

#include <SDL.h>

#include "platform/sdl/BrowserPicture.h"

namespace platform::sdl {
namespace {

// Finished surfaces the main thread has not taken: a full screen's worth at
// 540 x 960. The worker waits beyond it, so that a busy main thread does not
// hold pictures twice, as surfaces and as textures; it always makes one.
constexpr std::size_t MostDoneBytes = 2u << 20;

std::size_t BytesOf(const PictureRaster& raster) {
  return raster.surface ? static_cast<std::size_t>(raster.surface->pitch) * raster.surface->h : 0;
}

}  // namespace

PictureWorker::PictureWorker(std::filesystem::path assetDir) : assetDir_(std::move(assetDir)) {
#if SOLMEA_HAS_THREADS
  thread_ = std::thread([this] { Work(); });
#endif
}

PictureWorker::~PictureWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    asked_.clear();
  }
#if SOLMEA_HAS_THREADS
  wake_.notify_one();
  thread_.join();
#endif
}

void PictureWorker::Ask(PictureKey key, bool urgent) {
  {
    std::lock_guard lock(mutex_);
    if (urgent) {
      asked_.push_front(std::move(key));
      ++urgent_;
    } else
      asked_.push_back(std::move(key));
  }
  wake_.notify_one();
}

void PictureWorker::Forget() {
  std::vector<Done> dropped;
  {
    std::lock_guard lock(mutex_);
    asked_.clear();
    urgent_ = 0;
    dropped.swap(done_);
    doneBytes_ = 0;
#if !SOLMEA_HAS_THREADS
    ++generation_;
#endif
  }
  idle_.notify_all();
}

std::vector<PictureWorker::Done> PictureWorker::TakeDone() {
  std::unique_lock lock(mutex_);
#if !SOLMEA_HAS_THREADS
  MakeWithoutThreads(lock);
#endif
  std::vector<Done> taken;
  taken.swap(done_);
  doneBytes_ = 0;
  wake_.notify_one();
  return taken;
}

bool PictureWorker::WaitForMore() {
  std::unique_lock lock(mutex_);
#if !SOLMEA_HAS_THREADS
  if (done_.empty() && !asked_.empty()) MakeNext(lock);
#endif
  idle_.wait(lock, [this] { return !done_.empty() || (asked_.empty() && !busy_); });
  return !done_.empty();
}

void PictureWorker::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock,
               [this] { return stopping_ || (!asked_.empty() && doneBytes_ < MostDoneBytes); });
    if (stopping_) {
      // SDL keeps this thread's error text, which only its own threads free alone.
      SDL_TLSCleanup();
      return;
    }
    MakeNext(lock);
  }
}

void PictureWorker::MakeNext(std::unique_lock<std::mutex>& lock) {
  PictureKey key = std::move(asked_.front());
  asked_.pop_front();
  if (urgent_ > 0) --urgent_;
  busy_ = true;
  lock.unlock();
  PictureRaster raster = RasterisePicture(assetDir_ / key.path, key.width, key.height);
  lock.lock();
  doneBytes_ += BytesOf(raster);
  done_.push_back({std::move(key), std::move(raster)});
  busy_ = false;
  idle_.notify_all();
}

#if !SOLMEA_HAS_THREADS
void PictureWorker::MakeWithoutThreads(std::unique_lock<std::mutex>& lock) {
  if (inBrowser_ || (!asked_.empty() && StartInBrowser())) return;
  while (urgent_ > 0) MakeNext(lock);
  if (!asked_.empty()) MakeNext(lock);
}

bool PictureWorker::StartInBrowser() {
  const PictureKey& key = asked_.front();
  std::weak_ptr<PictureWorker*> worker = self_;
  const bool started = MakePictureInBrowser(
      assetDir_ / key.path, key.width, key.height,
      [worker, key, generation = generation_](PictureRaster raster) {
        if (const auto alive = worker.lock())
          (*alive)->MadeInBrowser(std::move(key), std::move(raster), generation);
      });
  if (!started) return false;
  asked_.pop_front();
  if (urgent_ > 0) --urgent_;
  inBrowser_ = true;
  return true;
}

void PictureWorker::MadeInBrowser(PictureKey key, PictureRaster raster, std::uint64_t generation) {
  std::lock_guard lock(mutex_);
  inBrowser_ = false;
  if (generation == generation_) {
    doneBytes_ += BytesOf(raster);
    done_.push_back({std::move(key), std::move(raster)});
  }
  // The next one at once, so the browser makes them back to back.
  if (!asked_.empty()) StartInBrowser();
}
#endif

}  // namespace platform::sdl
