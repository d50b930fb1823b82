#pragma once

#include "app/WindowGame.h"

namespace app {

// The game a page plays once RunInWindow has handed the browser its thread
// back; null before then (web/app/PageWindow.cpp).
WindowGame* PageGame();

}  // namespace app
