#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Where sound goes: the device's mixer on a phone or a desktop, a recorder
// when the game runs headless. Audio sources start and stop clips through
// it and know nothing of how they are played. A clip is a path below the
// assets folder, such as "audio/bgm01.mid".
class AudioOutput {
 public:
  // Names one playing clip; 0 is never handed out, so it can mean "none".
  using Handle = std::uint64_t;

  virtual ~AudioOutput() = default;

  // Starts the clip, once or over and over, and returns its handle.
  virtual Handle Play(std::string_view clip, bool loop) = 0;
  // Stops the clip of that handle; a handle that is not playing is ignored.
  virtual void Stop(Handle handle) = 0;
  // Makes the clip ready to start at once when it is first played (an
  // effect decoded), ahead of time; nothing where there is nothing to make.
  virtual void Prepare(std::string_view clip) { (void)clip; }
};

}  // namespace platform
