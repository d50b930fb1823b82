// A page's mixer is linked in: the browser loads the whole program at once.
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/Speakers.h"

namespace platform::sdl {

std::unique_ptr<AudioOutput> OpenSpeakers(const std::filesystem::path& assetDir,
                                          const std::string& soundFonts) {
  return std::make_unique<SdlAudio>(assetDir, soundFonts);
}

}  // namespace platform::sdl
