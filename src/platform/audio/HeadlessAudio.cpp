#include "platform/audio/HeadlessAudio.h"

#include <algorithm>

namespace platform {

AudioOutput::Handle HeadlessAudio::Play(std::string_view clip, bool loop) {
  const Handle handle = next_++;
  const Handle speakerHandle = speakers_ ? speakers_->Play(clip, loop) : 0;
  playing_.push_back({handle, std::string(clip), speakers_, speakerHandle});
  Record(Event::Kind::Start, clip, handle);
  return handle;
}

void HeadlessAudio::Stop(Handle handle) {
  auto it = std::find_if(playing_.begin(), playing_.end(),
                         [handle](const Voice& voice) { return voice.handle == handle; });
  if (it == playing_.end()) return;
  Record(Event::Kind::Stop, it->clip, handle);
  if (it->speakers) it->speakers->Stop(it->speakerHandle);
  playing_.erase(it);
}

std::vector<std::string> HeadlessAudio::Playing() const {
  std::vector<std::string> clips;
  clips.reserve(playing_.size());
  for (const Voice& voice : playing_) clips.push_back(voice.clip);
  return clips;
}

std::size_t HeadlessAudio::Starts(std::string_view clip) const {
  return static_cast<std::size_t>(std::count_if(
      history_.begin(), history_.end(),
      [&](const Event& e) { return e.kind == Event::Kind::Start && e.clip == clip; }));
}

void HeadlessAudio::Record(Event::Kind kind, std::string_view clip, Handle handle) {
  if (history_.size() == HistoryLimit) history_.pop_front();
  history_.push_back({kind, std::string(clip), handle});
}

}  // namespace platform
