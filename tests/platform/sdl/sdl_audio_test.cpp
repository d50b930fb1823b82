// The SDL mixer as the game's audio output: on SDL's dummy device, which
// mixes in real time without a sound card, and on devices that cannot open.
#include "platform/sdl/SdlAudio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::sdl::SdlAudio;

// A mono 16-bit PCM tone of the given length.
void WriteTone(const fs::path& path, int milliseconds) {
  constexpr std::uint32_t Rate = 22050;
  const std::uint32_t samples = Rate * static_cast<std::uint32_t>(milliseconds) / 1000;
  const std::uint32_t bytes = samples * 2;
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(Rate);
  u32(Rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (std::uint32_t i = 0; i < samples; ++i) u16((i / 25) % 2 ? 0x2000 : 0xe000);
}

std::string CaptureLog(const std::function<void()>& body) {
  ::testing::internal::CaptureStderr();
  body();
  return ::testing::internal::GetCapturedStderr();
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// An assets folder of our own: two real tracks of the game, effects short
// and long, and clips that are not what their names say.
class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path audio = assets_.Path() / "audio";
    fs::create_directories(audio);
    for (const char* track : {"bgm01.mid", "bgm02.mid"})
      fs::copy_file(fs::path(SOLMEA_ASSET_DIR) / "audio" / track, audio / track);
    WriteTone(audio / "blip.wav", 10);
    WriteTone(audio / "long.wav", 3000);
    std::ofstream(audio / "broken.wav") << "not a wave file";
    std::ofstream(audio / "broken.mid") << "not a midi file";
    env_.Set("SDL_AUDIODRIVER", "dummy");
  }

  // Waits, boundedly, for a clip to end on the dummy device's own clock.
  static bool EndsWithin(const SdlAudio& audio, SdlAudio::Handle handle, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (audio.IsPlaying(handle)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  testsupport::TempDir assets_;
  testsupport::ScopedEnv env_;
};

TEST_F(SdlAudioTest, HandlesAreDistinctAndUnknownOnesStopNothing) {
  SdlAudio audio(assets_.Path());
  ASSERT_FALSE(audio.Silent());
  const auto music = audio.Play("audio/bgm01.mid", true);
  const auto effect = audio.Play("audio/long.wav", false);
  const auto missing = audio.Play("audio/none.wav", false);
  EXPECT_EQ((std::set<SdlAudio::Handle>{music, effect, missing}).size(), 3u);
  EXPECT_EQ(std::set<SdlAudio::Handle>({music, effect, missing}).count(0), 0u);

  for (SdlAudio::Handle unknown : {SdlAudio::Handle{0}, missing, missing + 100})
    audio.Stop(unknown);
  EXPECT_TRUE(audio.IsPlaying(music));
  EXPECT_TRUE(audio.IsPlaying(effect));

  audio.Stop(effect);
  EXPECT_FALSE(audio.IsPlaying(effect));
  EXPECT_TRUE(audio.IsPlaying(music));
  audio.Stop(effect);  // twice is harmless
  audio.Stop(music);
  EXPECT_FALSE(audio.IsPlaying(music));
}

TEST_F(SdlAudioTest, NextMusicReplacesTheLoopingOne) {
  SdlAudio audio(assets_.Path());
  const auto first = audio.Play("audio/bgm01.mid", true);
  ASSERT_TRUE(audio.IsPlaying(first)) << "the track must decode with the soundfont";
  const auto second = audio.Play("audio/bgm02.mid", true);
  EXPECT_FALSE(audio.IsPlaying(first));
  EXPECT_TRUE(audio.IsPlaying(second));
  audio.Stop(first);
  EXPECT_TRUE(audio.IsPlaying(second)) << "a replaced track's handle must not stop the new one";

  // The same track again after a stop, and an effect beside it.
  audio.Stop(second);
  const auto again = audio.Play("audio/bgm02.mid", true);
  const auto effect = audio.Play("audio/long.wav", false);
  EXPECT_TRUE(audio.IsPlaying(again));
  audio.Stop(effect);
  EXPECT_TRUE(audio.IsPlaying(again)) << "stopping an effect leaves the music";
}

TEST_F(SdlAudioTest, AnEndedEffectsHandleDoesNotStopTheOneOnItsChannelNow) {
  SdlAudio audio(assets_.Path());
  const auto blip = audio.Play("audio/blip.wav", false);
  const auto hum = audio.Play("audio/long.wav", true);
  ASSERT_TRUE(EndsWithin(audio, blip, 60));  // a 10 ms clip, however busy the machine
  // Channels are taken lowest first, so this takes the blip's channel.
  const auto next = audio.Play("audio/long.wav", false);
  audio.Stop(blip);
  EXPECT_TRUE(audio.IsPlaying(next));
  EXPECT_TRUE(audio.IsPlaying(hum));
  audio.Stop(hum);
  EXPECT_TRUE(audio.IsPlaying(next));
  EXPECT_FALSE(audio.IsPlaying(hum));
}

TEST_F(SdlAudioTest, AClipThatCannotBePlayedIsReportedOnceAndPlaysNothing) {
  SdlAudio audio(assets_.Path());
  const auto music = audio.Play("audio/bgm01.mid", true);
  for (const char* clip :
       {"audio/none.wav", "audio/broken.wav", "audio/broken.mid", "../outside.wav"}) {
    SdlAudio::Handle handles[2] = {};
    const std::string log = CaptureLog([&] {
      for (auto& handle : handles) handle = audio.Play(clip, false);
    });
    EXPECT_EQ(Occurrences(log, std::string("cannot play ") + clip), 1u) << clip << "\n" << log;
    for (auto handle : handles) {
      EXPECT_NE(handle, 0u) << clip;
      EXPECT_FALSE(audio.IsPlaying(handle)) << clip;
    }
  }
  EXPECT_FALSE(audio.IsPlaying(music)) << "a broken track still ends the one before";
  const auto effect = audio.Play("audio/blip.wav", false);
  EXPECT_TRUE(audio.IsPlaying(effect)) << "good clips play on after broken ones";
}

// Where a track comes rendered beside its MIDI file (the page's music), the
// rendering plays under the MIDI file's name; a rendering that is not Ogg
// leaves the MIDI file to play.
TEST_F(SdlAudioTest, ARenderedTrackBesideItsMidiFilePlaysInItsPlace) {
  const fs::path audio = assets_.Path() / "audio";
  const fs::path rendering = fs::path(SOLMEA_TEST_DIR) / "platform" / "sdl" / "rendered-track.ogg";
  fs::copy_file(rendering, audio / "broken.ogg");
  std::ofstream(audio / "bgm01.ogg") << "not an ogg stream";
  SdlAudio speakers(assets_.Path());
  const auto rendered = speakers.Play("audio/broken.mid", true);
  EXPECT_TRUE(speakers.IsPlaying(rendered)) << "the Ogg beside a broken MIDI file must play";
  const auto midi = speakers.Play("audio/bgm01.mid", true);
  EXPECT_FALSE(speakers.IsPlaying(rendered));
  EXPECT_TRUE(speakers.IsPlaying(midi)) << "a rendering that is not Ogg must not stop the MIDI";
}

// SDL without that driver, and a driver whose device cannot open: a silent
// mixer that says so once and hands out handles all the same.
TEST_F(SdlAudioTest, WithoutADeviceItIsSilentButKeepsHandingOutHandles) {
  struct Case {
    const char* driver;
    const char* diskFile;
  };
  for (const Case& c :
       {Case{"nonexistent", nullptr}, Case{"disk", "/nonexistent-solmea-folder/out.raw"}}) {
    env_.Set("SDL_AUDIODRIVER", c.driver);
    if (c.diskFile) env_.Set("SDL_DISKAUDIOFILE", c.diskFile);
    std::set<SdlAudio::Handle> handles;
    const std::string log = CaptureLog([&] {
      SdlAudio audio(assets_.Path());
      EXPECT_TRUE(audio.Silent()) << c.driver;
      for (const char* clip : {"audio/bgm01.mid", "audio/blip.wav", "audio/none.wav"}) {
        const auto handle = audio.Play(clip, true);
        EXPECT_FALSE(audio.IsPlaying(handle)) << c.driver;
        handles.insert(handle);
        audio.Stop(handle);
        audio.Stop(handle + 50);
      }
    });
    EXPECT_EQ(handles.size(), 3u) << c.driver;
    EXPECT_EQ(handles.count(0), 0u) << c.driver;
    EXPECT_EQ(Occurrences(log, "audio: "), 1u) << c.driver << "\n" << log;
    EXPECT_EQ(Occurrences(log, "no sound"), 1u) << c.driver << "\n" << log;
  }
}

}  // namespace
