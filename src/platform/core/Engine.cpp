#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/audio/HeadlessAudio.h"
#include "platform/cloud/CloudStore.h"
#include "platform/cloud/SaveTransfer.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/storage/PlainPrefs.h"
#include "platform/storage/SaveStore.h"

namespace platform {
namespace {

Services WithAudio(Services services, AudioOutput* fallback) {
  if (!services.audio) services.audio = fallback;
  return services;
}

}  // namespace

Engine::Engine(SceneLibrary& library, const ComponentRegistry& registry, Services services,
               std::uint64_t seed, const std::string& localeId)
    : ownAudio_(services.audio ? nullptr : std::make_unique<HeadlessAudio>()),
      services_(WithAudio(services, ownAudio_.get())),
      random_(seed),
      numbers_(localeId),
      culture_(numbers_),
      scenes_(library, registry, *this) {}

void Engine::Tick(float deltaTime) {
  deltaTime_ = deltaTime;
  time_ += deltaTime;
  // Store answers first, so a routine waiting for one resumes this frame.
  if (services_.cloud) services_.cloud->DeliverCallbacks();
  if (services_.transfer) services_.transfer->DeliverCallbacks();
  // The same for the store services' callbacks: loaded ads, rewards, reviews.
  if (services_.store) services_.store->mainThread.Drain(deltaTime);
  // A save the disk refused is tried again until it lands.
  services_.save.RetryFailedFlush(deltaTime);
  services_.prefs.RetryFailedFlush(deltaTime);
  scenes_.Tick(deltaTime);
  // The step may have taken the focused input away with its scene.
  input_.Refresh();
  stepChanged_ = changes_.Revision() != revisionAfterStep_;
  revisionAfterStep_ = changes_.Revision();
}

StepDue Engine::NextStepDue() const {
  if (stepChanged_ || changes_.Revision() != revisionAfterStep_) return DueNow;
  // A request still out needs no step: its answer wakes the host.
  if (services_.cloud && services_.cloud->AnswersWaiting()) return DueNow;
  if (services_.transfer && services_.transfer->AnswersWaiting()) return DueNow;
  // A save the disk refused is retried on steps, and the player told when
  // it lands: no rest until it has (a write in the background wakes the
  // host when it ends, so a failure is seen at once).
  if (services_.save.Failing() || services_.prefs.Failing()) return DueNow;
  StepDue due = scenes_.NextStepDue();
  if (services_.store) due = std::min(due, services_.store->mainThread.NextDue());
  return due;
}

void Engine::Rest(double seconds) {
  if (!(seconds > 0.0)) return;
  time_ += seconds;
  if (services_.store) services_.store->mainThread.Advance(seconds);
  scenes_.Rested(static_cast<float>(seconds));
}

void Engine::SetWake(std::function<void()> wake) {
  services_.save.SetWake(wake);
  services_.prefs.SetWake(wake);
  if (services_.cloud) services_.cloud->SetWake(wake);
  if (services_.transfer) services_.transfer->SetWake(wake);
  if (services_.store) services_.store->mainThread.SetWake(std::move(wake));
}

void Engine::WhenResting(std::function<void()> work) {
  if (work) restingWork_.push_back(std::move(work));
}

bool Engine::RunRestingWork() {
  if (restingWork_.empty()) return false;
  std::function<void()> work = std::move(restingWork_.front());
  restingWork_.erase(restingWork_.begin());
  work();
  return true;
}

}  // namespace platform
