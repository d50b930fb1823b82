// Audio sources play while their object is shown, through the engine's
// audio output; the headless output records what plays.
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/audio/HeadlessAudio.h"
#include "platform/scene/SceneData.h"
#include "support/EngineHarness.h"

namespace {

using Strings = std::vector<std::string>;

// Hit sits one level below Panel and Panel has no component of its own, so hiding Panel shows
// whether a source follows its parents and not just its own object. Music starts inactive, so its
// clip must stay silent until a test shows it.
constexpr const char* Stage = R"({
  "objects": [
    {"name": "Music", "active": false, "components": [
      {"type": "AudioSource", "fields": {"clip": "audio/theme.ogg", "loop": true}}]},
    {"name": "Panel", "children": [
      {"name": "Hit", "components": [{"type": "AudioSource", "fields": {"clip": "audio/hit.ogg"}}]}
    ]}
  ]
})";

TEST(AudioSource, PlaysWhileItsObjectIsShown) {
  testsupport::EngineHarness harness;
  harness.AddAndLoad("Stage", Stage);
  platform::HeadlessAudio& audio = harness.Audio();
  // Shown at load: the effect starts with the scene; the hidden music waits.
  EXPECT_EQ(audio.Playing(), Strings{"audio/hit.ogg"});

  platform::GameObject& music = *harness.Scenes().Find("Music");
  music.SetActive(true);
  // The list is in order of starting: the hit began at load, the theme just now.
  EXPECT_EQ(audio.Playing(), (Strings{"audio/hit.ogg", "audio/theme.ogg"}));
  EXPECT_TRUE(music.GetComponent<platform::AudioSource>()->Loop());

  // Hiding a parent hides the source too; showing it again starts it over.
  harness.Scenes().Find("Panel")->SetActive(false);
  EXPECT_EQ(audio.Playing(), Strings{"audio/theme.ogg"});
  harness.Scenes().Find("Panel")->SetActive(true);
  // One start came from the load and one from showing Panel again, hence 2.
  EXPECT_EQ(audio.Starts("audio/hit.ogg"), 2u);

  harness.Scenes().Destroy(music);
  EXPECT_EQ(audio.Playing(), Strings{"audio/hit.ogg"}) << "a destroyed object stops at once";

  // A new scene ends every clip of the old one.
  harness.AddAndLoad("Empty", R"({"objects": []})");
  EXPECT_TRUE(audio.Playing().empty());
  // The hit was the last clip playing, so its stop must be the newest entry. The earlier starts
  // guarantee that the history is not empty here.
  const auto& last = audio.History().back();
  EXPECT_EQ(last.kind, platform::HeadlessAudio::Event::Kind::Stop);
  EXPECT_EQ(last.clip, "audio/hit.ogg");
}

TEST(AudioSource, KeptObjectPlaysOnThroughLoads) {
  testsupport::EngineHarness harness;
  harness.AddAndLoad("Stage", Stage);
  platform::GameObject& music = *harness.Scenes().Find("Music");
  music.SetActive(true);
  // The mark must be set before the next load, which would otherwise end the theme with its scene.
  harness.Scenes().KeepAcrossLoads(music);
  harness.AddAndLoad("Empty", R"({"objects": []})");
  harness.AddAndLoad("Stage", Stage);
  // The second Stage brings its own Music, but that one is inactive and adds no start. A count of
  // 1 therefore means that the kept object was never restarted, and the theme still stands ahead
  // of the newly started hit.
  EXPECT_EQ(harness.Audio().Starts("audio/theme.ogg"), 1u);
  EXPECT_EQ(harness.Audio().Playing(), (Strings{"audio/theme.ogg", "audio/hit.ogg"}));
}

TEST(AudioSource, ClipMustBeAFileBelowTheAudioFolder) {
  struct Case {
    const char* clip;
    bool valid;
  };
  for (const Case& c :
       {Case{"audio/bgm01.ogg", true}, Case{"audio/se/hit.wav", true}, Case{"", false},
        Case{"audio/", false}, Case{"bgm01.ogg", false}, Case{"/etc/passwd", false},
        Case{"audio/../save.dat", false}, Case{"audio//x.ogg", false}, Case{"audio\\x.ogg", false},
        Case{"art/audio/x.ogg", false}}) {
    testsupport::EngineHarness harness;
    // The extra brace levels make one-element arrays of objects, while a list of key and value
    // pairs becomes an object.
    nlohmann::json scene = {
        {"objects",
         {{{"name", "Sfx"},
           {"components", {{{"type", "AudioSource"}, {"fields", {{"clip", c.clip}}}}}}}}}};
    harness.Library().Add("Stage", scene.dump());
    if (c.valid) {
      EXPECT_NO_THROW(harness.Scenes().Validate("Stage")) << c.clip;
      continue;
    }
    // A plain try block is used because the message is checked too. ADD_FAILURE does not throw, so
    // the remaining clips are still tried.
    try {
      harness.Scenes().Validate("Stage");
      ADD_FAILURE() << c.clip << " was accepted";
    } catch (const platform::SceneError& error) {
      // The message names where the broken clip is.
      EXPECT_NE(std::string(error.what()).find("object \"Sfx\""), std::string::npos);
      EXPECT_NE(std::string(error.what()).find("field \"clip\""), std::string::npos);
    }
  }
}

TEST(HeadlessAudio, KeepsABoundedHistory) {
  platform::HeadlessAudio audio;
  // Each round records a start and a stop, twice the limit in all, so old entries must have been
  // dropped for the size check to hold.
  for (std::size_t i = 0; i < platform::HeadlessAudio::HistoryLimit; ++i)
    audio.Stop(audio.Play("audio/a.ogg", false));
  audio.Play("audio/b.ogg", false);
  EXPECT_EQ(audio.History().size(), platform::HeadlessAudio::HistoryLimit);
  EXPECT_EQ(audio.History().back().clip, "audio/b.ogg");
  EXPECT_EQ(audio.Playing(), Strings{"audio/b.ogg"});
  audio.Stop(12345);  // not playing: ignored
  EXPECT_EQ(audio.Playing(), Strings{"audio/b.ogg"});
}

}  // namespace
