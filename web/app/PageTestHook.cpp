// Built into the page only: lets the browser tests read the running game
// as the headless driver's dump, to find the buttons they tap and to wait
// for a page of the battle instead of for a guessed time, and hold the
// game's clock.
#include <emscripten.h>

#include <sstream>
#include <string>

#include "app/HeadlessDriver.h"
#include "app/PageGame.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* solmea_page_dump() {
  static std::string text;
  app::WindowGame* page = app::PageGame();
  if (!page) return "";
  std::ostringstream unused;
  const app::HeadlessDriver driver(page->Game(), unused, unused);
  text = driver.Dump().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return text.c_str();
}

// Holds the game's clock (1) or lets it go (0): a test that must tap within
// a moment of the game's time holds it, moves it on a step at a time with
// solmea_page_step and taps between steps, whatever the machine's speed.
extern "C" EMSCRIPTEN_KEEPALIVE void solmea_page_hold_clock(int held) {
  if (app::WindowGame* page = app::PageGame()) page->Game().Clock().Hold(held != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void solmea_page_step(int steps) {
  if (app::WindowGame* page = app::PageGame()) page->Game().Clock().Step(steps);
}
