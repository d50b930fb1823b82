#pragma once

#include "platform/scene/Follower.h"

namespace platform {

class GameObject;

// Overlays opened over the game (a full-screen ad, a dialog) take turns: a
// scene whose top object carries an OverlayTurn keeps its panel hidden while
// a scene loaded before it carries one too, and shows it once that scene has
// gone. So two overlays asked for at once never lie one over the other; the
// later one waits, untouchable, and its controller may ask whether it waits.
class OverlayTurn final : public Follower {
 public:
  void Describe(FieldBinder& binder) override;
  bool Waiting() const { return waiting_; }

 private:
  void Follow() override;

  GameObject* panel_ = nullptr;
  bool waiting_ = false;
};

}  // namespace platform
