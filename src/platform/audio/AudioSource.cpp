#include "platform/audio/AudioSource.h"

#include "platform/core/Engine.h"
#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneData.h"

namespace platform {
namespace {

// Clips live in assets/audio/; a name that could reach anywhere else is a
// broken scene file, reported when the scene is checked at launch.
bool IsAudioAssetPath(const std::string& clip) {
  return clip.starts_with("audio/") && clip.size() > 6 && clip.find("..") == std::string::npos &&
         clip.find('\\') == std::string::npos && clip.find("//") == std::string::npos;
}

}  // namespace

void AudioSource::Describe(FieldBinder& binder) {
  binder.Text("clip", clip_);
  binder.Bool("loop", loop_);
  if (!IsAudioAssetPath(clip_))
    throw SceneError("scene \"" + Object().OwnerScene().Name() + "\": object \"" + Object().Name() +
                     "\", component \"AudioSource\", field \"clip\": \"" + clip_ +
                     "\" is not a file below audio/");
}

void AudioSource::OnEnable() {
  StopPlaying();
  handle_ = GetEngine().Audio().Play(clip_, loop_);
}

void AudioSource::OnDisable() { StopPlaying(); }

void AudioSource::OnDestroy() { StopPlaying(); }

void AudioSource::StopPlaying() {
  if (handle_ == 0) return;
  GetEngine().Audio().Stop(handle_);
  handle_ = 0;
}

}  // namespace platform
