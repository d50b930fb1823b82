#pragma once

#include <span>

namespace platform {

class GameObject;
class Scene;
class ScrollView;

// Finding what lies under a point of the reference screen (1080 x 1920).
// Scenes are given in drawing order, the last on top; within a scene the
// later sibling is drawn over the earlier one, so the walk goes top-down
// and stops at the first object that takes taps: a button, a text input, or
// any shown picture or fill, which blocks what lies under it as a panel
// over a button would. A mask's children outside its rectangle are not hit.

// The topmost object at (x, y) that takes taps, or none.
GameObject* HitTest(std::span<Scene* const> scenes, float x, float y);

// What takes a tap at (x, y): the nearest button or text input up the hit
// object's parents (a picture or label inside a button is the button's),
// else the hit object itself, a blocker; none when nothing is hit.
GameObject* TapTakingObject(std::span<Scene* const> scenes, float x, float y);

// The enabled scrolling list that holds the object hit at (x, y), if any.
ScrollView* ScrollViewAt(std::span<Scene* const> scenes, float x, float y);

}  // namespace platform
