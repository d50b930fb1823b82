// A desktop's clips lie beside the game from the start.
#include "platform/sdl/LateClips.h"

namespace platform::sdl {

bool AwaitLateClip(const std::filesystem::path&, std::function<bool()>) { return false; }

}  // namespace platform::sdl
