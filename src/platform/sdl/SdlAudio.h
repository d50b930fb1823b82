#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioOutput.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace platform::sdl {

// The desktop's mixer, through SDL_mixer. MIDI clips are background music,
// of which one plays at a time, synthesised with a General MIDI soundfont
// (or, where a rendering lies beside the track as .ogg, played from that;
// a rendering still on its way, platform/sdl/LateClips.h, starts when it
// comes); every other clip is an effect, decoded once and mixed on a free
// channel (one still on its way is not heard).
// A machine without a sound device (a CI runner, a muted server) gets a
// silent mixer that still hands out handles, so the game runs the same
// there; so does a clip that cannot be read, which is reported once.
class SdlAudio final : public AudioOutput {
 public:
  // Opens the audio device; clips are looked up below assetDir. soundFonts
  // is the player's own list (SDL_SOUNDFONTS, as `main` read it); empty:
  // Debian's General MIDI soundfont.
  explicit SdlAudio(std::filesystem::path assetDir, std::string soundFonts = "");
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  Handle Play(std::string_view clip, bool loop) override;
  void Stop(Handle handle) override;
  // Decodes an effect that is there (music is read as it plays).
  void Prepare(std::string_view clip) override;

  // Whether no device could be opened, so that nothing is heard.
  bool Silent() const { return !mixerOpen_; }
  // Whether the clip of that handle is still being heard: false once it has
  // ended, been stopped or been replaced, and always when silent.
  bool IsPlaying(Handle handle) const;

 private:
  struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const;
  };
  struct MusicDeleter {
    void operator()(Mix_Music* music) const;
  };
  using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
  using MusicPtr = std::unique_ptr<Mix_Music, MusicDeleter>;

  void Open(const std::string& soundFonts);
  void PlayMusic(const std::string& clip, bool loop, Handle handle);
  // What starts a track that was not there yet once it has come, and says
  // whether it plays.
  std::function<bool()> LateTrackStarter(const std::string& clip, bool loop, Handle handle);
  void PlayEffect(const std::string& clip, bool loop, Handle handle);
  Mix_Chunk* Effect(const std::string& clip);
  // Logs a clip that cannot be played, the first time only.
  void ReportBroken(const std::string& clip, std::string_view why);
  bool Readable(const std::string& clip) const;

  std::filesystem::path assetDir_;
  bool subsystemUp_ = false;
  bool mixerOpen_ = false;
  Handle next_ = 1;

  // The loaded track stays until another replaces it, so that music stopped
  // and started again is not decoded anew.
  MusicPtr music_;
  std::string musicClip_;
  Handle musicHandle_ = 0;

  std::map<std::string, ChunkPtr, std::less<>> effects_;
  // The handle last started on each channel. Channels are only handed out
  // by our own calls on this thread, so a handle whose channel has since
  // been given to another effect no longer matches and stops nothing.
  std::vector<Handle> channelHandles_;
  std::set<std::string, std::less<>> broken_;
  // Outlives no mixer: a track that comes after the mixer has closed
  // starts nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::sdl
