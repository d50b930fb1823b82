#pragma once

#include "platform/scene/LayoutMath.h"

struct SDL_Renderer;

namespace platform::sdl {

// The renderer's whole output around the letterboxed game area, in
// reference pixels with the game's top left at (0, 0): the bands of a
// window (or a page's canvas) of another shape than 9:16 lie outside
// ReferenceScreen.
ScreenRect OutputAroundGame(SDL_Renderer* renderer);

// While it lives, the renderer draws and reads on its whole output, the
// letterbox bands included, at the game's scale: (0, 0) is the output's
// top left, where GameOrigin() lies in the game's reference pixels (so a
// point of the game is drawn at itself minus that). On going it gives the
// renderer its letterbox back.
class WholeOutput {
 public:
  explicit WholeOutput(SDL_Renderer* renderer);
  ~WholeOutput();
  WholeOutput(const WholeOutput&) = delete;
  WholeOutput& operator=(const WholeOutput&) = delete;

  float OriginX() const { return originX_; }
  float OriginY() const { return originY_; }

 private:
  SDL_Renderer* renderer_;
  int logicalWidth_ = 0, logicalHeight_ = 0;
  float originX_ = 0.0f, originY_ = 0.0f;
};

}  // namespace platform::sdl
