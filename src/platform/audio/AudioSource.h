#pragma once

#include <string>

#include "platform/audio/AudioOutput.h"
#include "platform/scene/Component.h"

namespace platform {

// Plays a clip while its object is shown: showing the object starts the
// clip, hiding or destroying it stops it. Music and sound effects are thus
// switched by showing objects, and a clip kept across scene loads goes on
// playing as long as its object lives. Scene data names the clip, a path
// below the assets' audio/ folder, and whether it loops.
class AudioSource final : public Component {
 public:
  void Describe(FieldBinder& binder) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  const std::string& Clip() const { return clip_; }
  bool Loop() const { return loop_; }
  bool Playing() const { return handle_ != 0; }

 private:
  void StopPlaying();

  std::string clip_;
  bool loop_ = false;
  AudioOutput::Handle handle_ = 0;
};

}  // namespace platform
