#include "platform/sdl/WholeOutput.h"

#include <SDL.h>

namespace platform::sdl {

ScreenRect OutputAroundGame(SDL_Renderer* renderer) {
  int width = 0, height = 0;
  float scaleX = 1.0f, scaleY = 1.0f;
  if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) return ReferenceScreen;
  SDL_RenderGetScale(renderer, &scaleX, &scaleY);
  if (!(scaleX > 0.0f) || !(scaleY > 0.0f)) return ReferenceScreen;
  // The output's top left in the game's reference pixels: minus the
  // letterbox's offset, at the game's scale.
  float left = 0.0f, top = 0.0f;
  SDL_RenderWindowToLogical(renderer, 0, 0, &left, &top);
  return ScreenRect{left, top, static_cast<float>(width) / scaleX,
                    static_cast<float>(height) / scaleY};
}

WholeOutput::WholeOutput(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RenderGetLogicalSize(renderer_, &logicalWidth_, &logicalHeight_);
  const ScreenRect output = OutputAroundGame(renderer_);
  originX_ = output.x;
  originY_ = output.y;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderSetViewport(renderer_, nullptr);
}

WholeOutput::~WholeOutput() {
  // Setting the logical size again lays the letterbox out as SDL does on a
  // resize: the same viewport and scale as before.
  if (logicalWidth_ > 0 && logicalHeight_ > 0)
    SDL_RenderSetLogicalSize(renderer_, logicalWidth_, logicalHeight_);
  else
    SDL_RenderSetViewport(renderer_, nullptr);
}

}  // namespace platform::sdl
