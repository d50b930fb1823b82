// Writes the game's music and sound effects into assets/audio/: one looping
// MIDI track per enemy character, composed from a small style table, and
// short synthesised WAV effects. Run it again after changing a style:
//   build/tools/audio/solmea_make_audio assets/audio
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "MidiWriter.h"

namespace {

constexpr int Beat = tools::MidiWriter::TicksPerBeat;
constexpr int Bar = 4 * Beat;

// General MIDI programs used below.
enum Program {
  Piano = 0,
  Celesta = 8,
  MusicBox = 10,
  Vibraphone = 11,
  Marimba = 12,
  Organ = 19,
  NylonGuitar = 24,
  DistortionGuitar = 30,
  AcousticBass = 32,
  FingerBass = 33,
  SynthBass = 38,
  Strings = 48,
  SlowStrings = 49,
  Choir = 52,
  Trumpet = 56,
  Oboe = 68,
  Clarinet = 71,
  Flute = 73,
  SquareLead = 80,
  SawLead = 81,
  Pad = 88,
  Harp = 46,
  Pizzicato = 45,
  Koto = 107,
};

struct Style {
  const char* file;
  int tempo;
  int root;                 // MIDI note of the key's tonic near middle C
  std::vector<int> scale;   // semitone steps of the mode from the tonic
  std::vector<int> chords;  // scale degrees (0-based) of a four-bar progression
  int lead, bass, pad;
  int drums;  // 0 none, 1 light, 2 driving
  unsigned seed;
};

const std::vector<int> Major = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> Minor = {0, 2, 3, 5, 7, 8, 10};
const std::vector<int> Dorian = {0, 2, 3, 5, 7, 9, 10};
const std::vector<int> HarmonicMinor = {0, 2, 3, 5, 7, 8, 11};
const std::vector<int> Mixolydian = {0, 2, 4, 5, 7, 9, 10};

// One style per enemy character, in character order.
const std::vector<Style> Styles = {
    {"bgm01.mid", 132, 64, Minor, {0, 5, 3, 4}, Celesta, FingerBass, SlowStrings, 1, 11},
    {"bgm02.mid", 112, 65, Major, {0, 3, 4, 0}, Flute, AcousticBass, Strings, 1, 22},
    {"bgm03.mid", 168, 62, Dorian, {0, 6, 5, 6}, DistortionGuitar, SynthBass, Pad, 2, 33},
    {"bgm04.mid", 96, 61, HarmonicMinor, {0, 3, 4, 0}, Oboe, AcousticBass, SlowStrings, 1, 44},
    {"bgm05.mid", 120, 67, Major, {0, 5, 1, 4}, Harp, FingerBass, Choir, 1, 55},
    {"bgm06.mid", 140, 60, Mixolydian, {0, 6, 3, 0}, Marimba, FingerBass, Strings, 2, 66},
    {"bgm07.mid", 150, 69, Major, {0, 4, 5, 3}, Pizzicato, AcousticBass, Vibraphone, 2, 77},
    {"bgm08.mid", 126, 66, Dorian, {0, 3, 0, 4}, SquareLead, SynthBass, Pad, 2, 88},
    {"bgm09.mid", 104, 63, Minor, {0, 2, 5, 4}, Koto, FingerBass, Strings, 1, 99},
    {"bgm10.mid", 144, 62, HarmonicMinor, {0, 5, 3, 4}, Organ, SynthBass, Choir, 2, 110},
};

int Pitch(const Style& s, int degree, int octave = 0) {
  const int size = static_cast<int>(s.scale.size());
  int d = degree % size;
  int o = degree / size;
  if (d < 0) {
    d += size;
    --o;
  }
  return s.root + s.scale[d] + 12 * (o + octave);
}

// A two-bar motif: scale degrees relative to the chord root (or a rest) on
// an eighth-note grid, with held notes.
struct MotifNote {
  int slot, length, degree;
};

std::vector<MotifNote> MakeMotif(std::mt19937& rng) {
  std::vector<MotifNote> motif;
  const int rhythms[][16] = {
      {2, 0, 1, 1, 2, 0, 2, 0, 1, 1, 1, 1, 4, 0, 0, 0},
      {1, 1, 2, 0, 1, 1, 2, 0, 3, 0, 0, 1, 4, 0, 0, 0},
      {3, 0, 0, 1, 2, 0, 2, 0, 2, 0, 1, 1, 4, 0, 0, 0},
      {1, 1, 1, 1, 2, 0, 2, 0, 1, 1, 2, 0, 4, 0, 0, 0},
  };
  const int* rhythm = rhythms[rng() % 4];
  int degree = static_cast<int>(rng() % 3) * 2;  // start on a chord tone
  for (int slot = 0; slot < 16; ++slot) {
    if (rhythm[slot] == 0) continue;
    motif.push_back({slot, rhythm[slot], degree});
    const int step = static_cast<int>(rng() % 5) - 2;  // small steps, sometimes a leap
    degree = std::clamp(degree + (rng() % 6 == 0 ? step * 2 : step), -2, 9);
  }
  // End the phrase on a chord tone.
  motif.back().degree = (motif.back().degree / 2) * 2;
  return motif;
}

std::vector<std::uint8_t> Compose(const Style& s) {
  std::mt19937 rng(s.seed);
  tools::MidiWriter midi(s.tempo);
  const int lead = midi.AddTrack("lead", 0, s.lead, 100);
  const int bass = midi.AddTrack("bass", 1, s.bass, 92);
  const int pad = midi.AddTrack("pad", 2, s.pad, 64);
  const int drums = s.drums ? midi.AddTrack("drums", 9, 0, 80) : -1;

  const std::vector<MotifNote> a = MakeMotif(rng);
  const std::vector<MotifNote> b = MakeMotif(rng);
  // Sixteen bars: A A' B A'' over the progression played four times.
  const std::vector<const std::vector<MotifNote>*> form = {&a, &a, &b, &a, &a, &b, &b, &a};
  for (int phrase = 0; phrase < 8; ++phrase) {
    const int phraseStart = phrase * 2 * Bar;
    const int lift = (phrase == 1 || phrase == 4) ? 2 : (phrase == 7 ? -1 : 0);
    for (const MotifNote& n : *form[phrase]) {
      const int bar = phrase * 2 + n.slot / 8;
      const int chord = s.chords[bar % 4];
      const int start = phraseStart + n.slot * Beat / 2;
      midi.Note(lead, start, n.length * Beat / 2 - 20, Pitch(s, chord + n.degree + lift, 1),
                84 + static_cast<int>(rng() % 20));
    }
  }
  for (int bar = 0; bar < 16; ++bar) {
    const int chord = s.chords[bar % 4];
    const int start = bar * Bar;
    for (int tone : {0, 2, 4}) midi.Note(pad, start, Bar - 10, Pitch(s, chord + tone), 56);
    for (int beat = 0; beat < 4; ++beat) {
      const int degree = chord + (beat == 2 ? 4 : 0);
      midi.Note(bass, start + beat * Beat, Beat - 40, Pitch(s, degree, -2), beat % 2 ? 80 : 96);
    }
    if (drums < 0) continue;
    for (int eighth = 0; eighth < 8; ++eighth) {
      const int at = start + eighth * Beat / 2;
      midi.Note(drums, at, 60, 42, eighth % 2 ? 60 : 76);                                 // hi-hat
      if (eighth % 4 == 0) midi.Note(drums, at, 80, 36, 100);                             // kick
      if (eighth % 4 == 2) midi.Note(drums, at, 80, 38, 90);                              // snare
      if (s.drums == 2 && eighth == 7 && bar % 4 == 3) midi.Note(drums, at, 80, 49, 90);  // crash
    }
  }
  return midi.Bytes();
}

// --- Sound effects: 16-bit mono WAV at 22050 Hz.

constexpr int Rate = 22050;

void WriteWav(const std::filesystem::path& path, const std::vector<float>& samples) {
  std::ofstream out(path, std::ios::binary);
  auto put = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  put(36 + dataSize, 4);
  out.write("WAVEfmt ", 8);
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(Rate, 4);
  put(Rate * 2, 4);
  put(2, 2);
  put(16, 2);
  out.write("data", 4);
  put(dataSize, 4);
  for (float s : samples)
    put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(s, -1.0f, 1.0f) * 30000)),
        2);
}

// A tone sweeping from one frequency to another, with an exponential decay,
// optionally mixed with noise.
std::vector<float> Sweep(float seconds, float fromHz, float toHz, float decay, float noise,
                         unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> white(-1.0f, 1.0f);
  std::vector<float> out(static_cast<std::size_t>(seconds * Rate));
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / Rate;
    const float hz = fromHz + (toHz - fromHz) * (t / seconds);
    phase += 2.0 * M_PI * hz / Rate;
    const float envelope = std::exp(-decay * t) * std::min(1.0f, t * 400.0f);
    out[i] = envelope *
             ((1.0f - noise) * static_cast<float>(std::sin(phase)) + noise * white(rng)) * 0.8f;
  }
  return out;
}

// Notes one after another (an arpeggio), each a decaying square-ish tone.
std::vector<float> Arpeggio(const std::vector<float>& hz, float noteSeconds, float tail) {
  std::vector<float> out(static_cast<std::size_t>((hz.size() * noteSeconds + tail) * Rate));
  for (std::size_t n = 0; n < hz.size(); ++n) {
    const auto start = static_cast<std::size_t>(n * noteSeconds * Rate);
    for (std::size_t i = start; i < out.size(); ++i) {
      const float t = static_cast<float>(i - start) / Rate;
      const float tone = std::sin(2.0f * static_cast<float>(M_PI) * hz[n] * t);
      const float shaped = tone + 0.3f * std::sin(6.0f * static_cast<float>(M_PI) * hz[n] * t);
      out[i] += 0.35f * shaped * std::exp(-4.0f * t) * std::min(1.0f, t * 300.0f);
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: solmea_make_audio OUTPUT_FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  for (const Style& style : Styles) {
    const std::vector<std::uint8_t> bytes = Compose(style);
    std::ofstream(folder / style.file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  WriteWav(folder / "se_attack.wav", Sweep(0.25f, 900, 120, 14, 0.55f, 1));  // the heroine's blow
  WriteWav(folder / "se_skill.wav", Arpeggio({784, 988, 1319, 1568}, 0.06f, 0.35f));  // her skill
  WriteWav(folder / "se_enemy_attack.wav", Sweep(0.3f, 220, 60, 10, 0.35f, 2));  // an enemy's hit
  WriteWav(folder / "se_enemy_skill.wav", Sweep(0.45f, 1400, 300, 6, 0.2f, 3));  // an enemy's skill
  WriteWav(folder / "se_miss.wav", Sweep(0.22f, 500, 1600, 12, 0.8f, 4));        // no damage
  WriteWav(folder / "se_success.wav", Arpeggio({523, 659, 784, 1047, 784, 1047}, 0.11f, 0.6f));
  WriteWav(folder / "se_gameover.wav", Arpeggio({440, 415, 392, 311}, 0.22f, 0.8f));
  return 0;
}
