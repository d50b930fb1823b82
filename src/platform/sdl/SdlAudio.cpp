#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/sdl/LateClips.h"

namespace platform::sdl {
namespace {

// The soundfont Debian ships for General MIDI; small, and enough for our
// tracks. A player's own list wins over it.
constexpr const char* SoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// Effects overlap in a battle: an attack, its hit and the page's jingle.
constexpr int EffectChannels = 16;

bool IsMusic(std::string_view clip) { return clip.ends_with(".mid") || clip.ends_with(".midi"); }

// The synthesiser takes any bytes for a song and plays silence for them, so
// a track that is not a Standard MIDI File (or, rendered, an Ogg stream) is
// caught by its header here.
bool StartsWith(const std::filesystem::path& path, std::string_view magic) {
  char head[4] = {};
  std::ifstream in(path, std::ios::binary);
  return in.read(head, sizeof head) && std::string_view(head, sizeof head) == magic;
}

// Where there is no synthesiser (a browser), each MIDI track comes rendered
// as Ogg Vorbis beside it under the same name, and that plays instead; the
// game goes on naming the MIDI file.
std::filesystem::path RenderedTrack(std::filesystem::path midi) {
  return midi.replace_extension(".ogg");
}

}  // namespace

void SdlAudio::ChunkDeleter::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
void SdlAudio::MusicDeleter::operator()(Mix_Music* music) const { Mix_FreeMusic(music); }

SdlAudio::SdlAudio(std::filesystem::path assetDir, std::string soundFonts)
    : assetDir_(std::move(assetDir)) {
  Open(soundFonts);
}

void SdlAudio::Open(const std::string& soundFonts) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogWarning(std::string("audio: no sound, the audio system did not start: ") + SDL_GetError());
    return;
  }
  subsystemUp_ = true;
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, 1024) != 0) {
    LogWarning(std::string("audio: no sound, no audio device could be opened: ") + Mix_GetError());
    return;
  }
  mixerOpen_ = true;

  std::error_code ignored;
  if (!soundFonts.empty())
    Mix_SetSoundFonts(soundFonts.c_str());
  else if (std::filesystem::is_regular_file(SoundFont, ignored))
    Mix_SetSoundFonts(SoundFont);
  // Without the MIDI synthesiser the tracks fail to load, each reported as
  // it comes, unless they come rendered (a page's mixer has none, and its
  // tracks do); effects still play.
  const int decoders = Mix_Init(MIX_INIT_MID | MIX_INIT_OGG);
  if ((decoders & MIX_INIT_MID) == 0)
    ((decoders & MIX_INIT_OGG) ? LogInfo : LogWarning)(
        std::string("audio: no MIDI synthesiser, so only tracks rendered as Ogg play: ") +
        Mix_GetError());
  channelHandles_.assign(static_cast<std::size_t>(Mix_AllocateChannels(EffectChannels)), 0);
}

SdlAudio::~SdlAudio() {
  if (mixerOpen_) {
    // Nothing may be mixing from a chunk or track as it is freed.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    effects_.clear();
    music_.reset();
    Mix_CloseAudio();
    Mix_Quit();
  }
  if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioOutput::Handle SdlAudio::Play(std::string_view clip, bool loop) {
  const Handle handle = next_++;
  if (!mixerOpen_) return handle;
  const std::string name(clip);
  if (!Readable(name)) {
    ReportBroken(name, "not a file below the assets folder");
    return handle;
  }
  if (IsMusic(name))
    PlayMusic(name, loop, handle);
  else
    PlayEffect(name, loop, handle);
  return handle;
}

void SdlAudio::Prepare(std::string_view clip) {
  const std::string name(clip);
  if (mixerOpen_ && Readable(name) && !IsMusic(name)) Effect(name);
}

void SdlAudio::Stop(Handle handle) {
  if (!mixerOpen_ || handle == 0) return;
  if (handle == musicHandle_) {
    Mix_HaltMusic();
    musicHandle_ = 0;
    return;
  }
  for (std::size_t channel = 0; channel < channelHandles_.size(); ++channel) {
    if (channelHandles_[channel] != handle) continue;
    Mix_HaltChannel(static_cast<int>(channel));
    channelHandles_[channel] = 0;
    return;
  }
}

bool SdlAudio::IsPlaying(Handle handle) const {
  if (!mixerOpen_ || handle == 0) return false;
  if (handle == musicHandle_) return Mix_PlayingMusic() != 0;
  for (std::size_t channel = 0; channel < channelHandles_.size(); ++channel)
    if (channelHandles_[channel] == handle) return Mix_Playing(static_cast<int>(channel)) != 0;
  return false;
}

void SdlAudio::PlayMusic(const std::string& clip, bool loop, Handle handle) {
  // Whatever played before ends here, even if the new track cannot play.
  Mix_HaltMusic();
  musicHandle_ = 0;
  if (clip != musicClip_) {
    music_.reset();
    musicClip_.clear();
    if (broken_.contains(clip)) return;
    std::filesystem::path path = assetDir_ / clip;
    std::error_code ignored;
    const auto rendered = RenderedTrack(path);
    if (std::filesystem::is_regular_file(rendered, ignored) && StartsWith(rendered, "OggS")) {
      path = rendered;
    } else if (AwaitLateClip(rendered, LateTrackStarter(clip, loop, handle))) {
      // Not here yet: it starts when it comes, unless it was stopped or
      // another track was asked for in the meantime.
      musicHandle_ = handle;
      return;
    } else if (!StartsWith(path, "MThd")) {
      ReportBroken(clip, "missing, or not a Standard MIDI File");
      return;
    }
    music_.reset(Mix_LoadMUS(path.c_str()));
    if (!music_) {
      ReportBroken(clip, Mix_GetError());
      return;
    }
    musicClip_ = clip;
  }
  // SDL_mixer counts plays: -1 is forever, 1 is once.
  if (Mix_PlayMusic(music_.get(), loop ? -1 : 1) != 0) {
    ReportBroken(clip, Mix_GetError());
    return;
  }
  musicHandle_ = handle;
}

std::function<bool()> SdlAudio::LateTrackStarter(const std::string& clip, bool loop,
                                                 Handle handle) {
  return [alive = std::weak_ptr<bool>(alive_), this, clip, loop, handle] {
    if (alive.expired() || musicHandle_ != handle) return false;
    PlayMusic(clip, loop, handle);
    return musicHandle_ == handle;
  };
}

void SdlAudio::PlayEffect(const std::string& clip, bool loop, Handle handle) {
  Mix_Chunk* chunk = Effect(clip);
  if (!chunk) return;
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  // Every channel busy: this effect is dropped, as a crowded mixer would.
  if (channel < 0) return;
  const auto index = static_cast<std::size_t>(channel);
  if (index >= channelHandles_.size()) channelHandles_.resize(index + 1, 0);
  channelHandles_[index] = handle;
}

Mix_Chunk* SdlAudio::Effect(const std::string& clip) {
  if (auto found = effects_.find(clip); found != effects_.end()) return found->second.get();
  if (broken_.contains(clip)) return nullptr;
  const auto path = assetDir_ / clip;
  std::error_code ignored;
  // An effect still on its way is not heard this time: played when it came,
  // it would no longer go with what it was for.
  if (!std::filesystem::exists(path, ignored) && AwaitLateClip(path, [] { return false; }))
    return nullptr;
  ChunkPtr chunk(Mix_LoadWAV(path.c_str()));
  if (!chunk) {
    ReportBroken(clip, Mix_GetError());
    return nullptr;
  }
  return effects_.emplace(clip, std::move(chunk)).first->second.get();
}

void SdlAudio::ReportBroken(const std::string& clip, std::string_view why) {
  if (broken_.insert(clip).second)
    LogWarning("audio: cannot play " + clip + ": " + std::string(why));
}

// Clips come from our scene files; even so, one never reaches outside the
// assets folder.
bool SdlAudio::Readable(const std::string& clip) const {
  const std::filesystem::path path(clip);
  if (clip.empty() || path.is_absolute()) return false;
  for (const auto& part : path)
    if (part == "..") return false;
  return true;
}

}  // namespace platform::sdl
