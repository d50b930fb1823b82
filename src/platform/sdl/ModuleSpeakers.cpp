#include "platform/core/LoadedModule.h"
#include "platform/sdl/Speakers.h"

namespace platform::sdl {

std::unique_ptr<AudioOutput> OpenSpeakers(const std::filesystem::path& assetDir,
                                          const std::string& soundFonts) {
  auto* open =
      reinterpret_cast<AudioModuleEntry*>(LoadModuleSymbol(AudioModuleName, AudioModuleEntryName));
  return std::unique_ptr<AudioOutput>(open(assetDir, soundFonts, &LogMessage));
}

}  // namespace platform::sdl
