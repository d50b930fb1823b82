#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

class GameObject;

// Counts changes to what a frame shows: an object shown, hidden, moved,
// recoloured, made or destroyed, a component switched on or off, a label's
// text or mesh rebuilt, a button enabled, an input's text, a scene loaded or
// unloaded. A renderer that saw the same revision last time would draw the
// same frame again, and need not. Counting too much only costs a frame;
// every writer of drawn state must count.
//
// Most changes may reach anywhere on the screen. A label whose letters are
// recoloured in place (a fader revealing them) changes only within its own
// box; such changes are listed by object until the renderer has drawn them,
// so that it may draw just those boxes again.
class ChangeTracker {
 public:
  void Touch() {
    ++revision_;
    everywhere_ = true;
  }
  // A change that stays within the object's box.
  void TouchWithin(const GameObject& object);
  std::uint64_t Revision() const { return revision_; }

  // What changed since the last Drawn: anywhere, or only within these.
  bool ChangedEverywhere() const { return everywhere_; }
  std::span<const GameObject* const> ChangedWithin() const { return within_; }
  // The renderer has drawn every change so far.
  void Drawn() {
    everywhere_ = false;
    within_.clear();
  }

 private:
  // More boxes than this are drawn as a whole frame (and none are kept
  // while nothing draws, as in headless runs).
  static constexpr std::size_t MostBoxes = 16;

  std::uint64_t revision_ = 1;
  bool everywhere_ = true;
  std::vector<const GameObject*> within_;
};

}  // namespace platform
