#include <stdexcept>

#include "platform/core/LoadedModule.h"
#include "platform/sdl/Speakers.h"

namespace platform::sdl {

std::unique_ptr<AudioOutput> OpenSpeakers(const std::filesystem::path& assetDir,
                                          const std::string& soundFonts) {
  AudioModuleEntry* open = nullptr;
  try {
    open = reinterpret_cast<AudioModuleEntry*>(
        LoadModuleSymbol(AudioModuleName, AudioModuleEntryName));
  } catch (const std::runtime_error& error) {
    LogWarning(std::string("audio: no sound, the mixer is missing: ") + error.what());
    return nullptr;
  }
  return std::unique_ptr<AudioOutput>(open(assetDir, soundFonts, &LogMessage));
}

}  // namespace platform::sdl
