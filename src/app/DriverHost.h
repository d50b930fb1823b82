#pragma once

#include <string_view>

namespace app {

class GameApp;

// Where the headless driver's finger, keys and frames go: the road a
// player's input takes on the run being scripted. Positions are in
// reference pixels (1080 x 1920). Input takes effect by the end of the next
// Frame at the latest, before that frame's steps.
class DriverHost {
 public:
  virtual ~DriverHost() = default;
  virtual void PointerDown(float x, float y) = 0;
  virtual void PointerMove(float x, float y) = 0;
  virtual void PointerUp(float x, float y) = 0;
  // A key by the name scene data uses for it (`Space`, `Return`, `1`).
  virtual void Key(std::string_view name) = 0;
  // One displayed frame after that many seconds: the game's clock plays the
  // whole 1/60 s steps they make.
  virtual void Frame(double elapsedSeconds) = 0;
};

// Without a window: straight into the engine's input and the game's clock.
class EngineHost final : public DriverHost {
 public:
  explicit EngineHost(GameApp& game) : game_(game) {}
  void PointerDown(float x, float y) override;
  void PointerMove(float x, float y) override;
  void PointerUp(float x, float y) override;
  void Key(std::string_view name) override;
  void Frame(double elapsedSeconds) override;

 private:
  GameApp& game_;
};

}  // namespace app
