#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/AudioOutput.h"
#include "platform/core/Log.h"

namespace platform::sdl {

// The window's mixer (SdlAudio): clips below assetDir, the player's own
// soundfonts or Debian's. On the desktop it lives in the module
// libsolmea-audio.so, loaded here: SDL_mixer and its decoders and MIDI
// synthesiser bring some fifteen libraries that a silent run (a screenshot)
// need not map. Without the module the window plays silent, as it does
// without a sound device: null, and a warning in the log.
std::unique_ptr<AudioOutput> OpenSpeakers(const std::filesystem::path& assetDir,
                                          const std::string& soundFonts);

// The module's one entry: a new mixer, which the caller owns, and the
// host's log, through which the module's messages go.
inline constexpr const char* AudioModuleName = "libsolmea-audio.so";
inline constexpr const char* AudioModuleEntryName = "solmea_open_speakers";
using HostLog = void(LogLevel level, std::string_view message);
using AudioModuleEntry = AudioOutput*(const std::filesystem::path& assetDir,
                                      const std::string& soundFonts, HostLog* log);

}  // namespace platform::sdl
