// A desktop's tracks lie beside the game from the start.
#include "platform/sdl/LateTracks.h"

namespace platform::sdl {

bool AwaitLateTrack(const std::filesystem::path&, std::function<bool()>) { return false; }

}  // namespace platform::sdl
