// Built into the page only: lets the browser tests read the running game
// as the headless driver's dump, to find the buttons they tap and to wait
// for a page of the battle instead of for a guessed time.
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
