#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// Writes a Standard MIDI File (format 1) from notes placed on a tick grid.
// Just enough MIDI for the game's looping background tracks.
class MidiWriter {
 public:
  static constexpr int TicksPerBeat = 480;

  explicit MidiWriter(int beatsPerMinute);

  // Adds a track on `channel` (0-15; 9 is percussion) with a General MIDI program.
  int AddTrack(const std::string& name, int channel, int program, int volume);
  void Note(int track, int startTick, int lengthTicks, int pitch, int velocity);

  std::vector<std::uint8_t> Bytes() const;

 private:
  struct Event {
    int tick;
    int order;  // note-offs before note-ons at the same tick
    std::vector<std::uint8_t> data;
  };
  struct Track {
    std::string name;
    int channel;
    std::vector<Event> events;
  };

  int beatsPerMinute_;
  std::vector<Track> tracks_;
};

}  // namespace tools
