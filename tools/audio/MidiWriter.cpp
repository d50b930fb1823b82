#include "MidiWriter.h"

#include <algorithm>

namespace tools {
namespace {

void PutVarLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
  std::uint8_t bytes[5];
  int count = 0;
  do {
    bytes[count++] = value & 0x7F;
    value >>= 7;
  } while (value);
  while (count--) out.push_back(bytes[count] | (count ? 0x80 : 0));
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int size) {
  for (int i = size - 1; i >= 0; --i) out.push_back((value >> (8 * i)) & 0xFF);
}

}  // namespace

MidiWriter::MidiWriter(int beatsPerMinute) : beatsPerMinute_(beatsPerMinute) {}

int MidiWriter::AddTrack(const std::string& name, int channel, int program, int volume) {
  Track track{name, channel, {}};
  const auto ch = static_cast<std::uint8_t>(channel);
  track.events.push_back({0, 0, {std::uint8_t(0xC0 | ch), std::uint8_t(program)}});
  track.events.push_back({0, 0, {std::uint8_t(0xB0 | ch), 7, std::uint8_t(volume)}});
  tracks_.push_back(std::move(track));
  return static_cast<int>(tracks_.size()) - 1;
}

void MidiWriter::Note(int track, int startTick, int lengthTicks, int pitch, int velocity) {
  Track& t = tracks_.at(track);
  const auto ch = static_cast<std::uint8_t>(t.channel);
  const auto p = static_cast<std::uint8_t>(std::clamp(pitch, 0, 127));
  t.events.push_back({startTick, 2, {std::uint8_t(0x90 | ch), p, std::uint8_t(velocity)}});
  t.events.push_back({startTick + lengthTicks, 1, {std::uint8_t(0x80 | ch), p, 0}});
}

std::vector<std::uint8_t> MidiWriter::Bytes() const {
  std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd'};
  PutBigEndian(out, 6, 4);
  PutBigEndian(out, 1, 2);
  PutBigEndian(out, static_cast<std::uint32_t>(tracks_.size() + 1), 2);
  PutBigEndian(out, TicksPerBeat, 2);

  auto writeTrack = [&](std::vector<Event> events, const std::string& name) {
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
      return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<std::uint8_t> body;
    body.push_back(0);
    body.push_back(0xFF);
    body.push_back(0x03);
    PutVarLength(body, static_cast<std::uint32_t>(name.size()));
    body.insert(body.end(), name.begin(), name.end());
    int now = 0;
    for (const Event& e : events) {
      PutVarLength(body, static_cast<std::uint32_t>(e.tick - now));
      now = e.tick;
      body.insert(body.end(), e.data.begin(), e.data.end());
    }
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    PutBigEndian(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
  };

  const std::uint32_t microsPerBeat = 60'000'000u / static_cast<std::uint32_t>(beatsPerMinute_);
  std::vector<Event> tempo = {{0,
                               0,
                               {0xFF, 0x51, 0x03, std::uint8_t(microsPerBeat >> 16),
                                std::uint8_t(microsPerBeat >> 8), std::uint8_t(microsPerBeat)}}};
  writeTrack(tempo, "tempo");
  for (const Track& track : tracks_) writeTrack(track.events, track.name);
  return out;
}

}  // namespace tools
