#include "app/DriverHost.h"

#include "app/GameApp.h"

namespace app {

void EngineHost::PointerDown(float x, float y) { game_.Engine().Input().PointerDown(x, y); }

void EngineHost::PointerMove(float x, float y) { game_.Engine().Input().PointerMove(x, y); }

void EngineHost::PointerUp(float x, float y) { game_.Engine().Input().PointerUp(x, y); }

void EngineHost::Key(std::string_view name) { game_.Engine().Input().KeyDown(name); }

void EngineHost::Frame(double elapsedSeconds) { game_.Tick(elapsedSeconds); }

}  // namespace app
