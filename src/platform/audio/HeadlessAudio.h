#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace platform {

// The audio output of a run without sound: it plays nothing and records
// what would play, so that tests and the scripted driver can see which
// clips start and stop, and which are playing now. Without clip lengths a
// clip that does not loop counts as playing until it is stopped. With a
// window it also passes every start and stop on to the real mixer, so the
// record stays what tests and dumps read.
class HeadlessAudio final : public AudioOutput {
 public:
  struct Event {
    enum class Kind { Start, Stop };
    Kind kind;
    std::string clip;
    Handle handle;
  };

  // The history is bounded so that a long interactive run does not grow
  // without end; the oldest events go first.
  static constexpr std::size_t HistoryLimit = 4096;

  // Where clips also play from now on; none to stop passing them on.
  void ForwardTo(AudioOutput* speakers) { speakers_ = speakers; }

  Handle Play(std::string_view clip, bool loop) override;
  void Stop(Handle handle) override;

  // The clips playing now, in the order they started.
  std::vector<std::string> Playing() const;
  // Starts and stops so far (up to HistoryLimit of the latest).
  const std::deque<Event>& History() const { return history_; }
  // How many times the clip was started in the recorded history.
  std::size_t Starts(std::string_view clip) const;
  void ClearHistory() { history_.clear(); }

 private:
  struct Voice {
    Handle handle;
    std::string clip;
    AudioOutput* speakers = nullptr;  // where it plays too, under its handle there
    Handle speakerHandle = 0;
  };

  void Record(Event::Kind kind, std::string_view clip, Handle handle);

  std::vector<Voice> playing_;
  std::deque<Event> history_;
  Handle next_ = 1;
  AudioOutput* speakers_ = nullptr;
};

}  // namespace platform
