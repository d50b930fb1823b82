// The entry of the module libsolmea-audio.so, which holds SdlAudio and
// SDL_mixer (platform/sdl/Speakers.h). Its log lines go to the host's log,
// so that they meet its threshold and whatever watches it.
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/Speakers.h"

namespace {

platform::sdl::HostLog* hostLog = nullptr;

}  // namespace

namespace platform {

void LogMessage(LogLevel level, std::string_view message) {
  if (hostLog) hostLog(level, message);
}

}  // namespace platform

extern "C" __attribute__((visibility("default"))) platform::AudioOutput* solmea_open_speakers(
    const std::filesystem::path& assetDir, const std::string& soundFonts,
    platform::sdl::HostLog* log) {
  hostLog = log;
  return std::make_unique<platform::sdl::SdlAudio>(assetDir, soundFonts).release();
}
static_assert(std::is_same_v<decltype(solmea_open_speakers), platform::sdl::AudioModuleEntry>);
