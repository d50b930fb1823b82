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

// What a tap at (x, y) reaches: the hit object or, for a picture or label
// inside a button, the nearest button or text input up its parents. None
// when the hit object is a blocker that belongs to no button.
GameObject* TapTarget(std::span<Scene* const> scenes, float x, float y);

// The enabled scrolling list that holds the object hit at (x, y), if any.
ScrollView* ScrollViewAt(std::span<Scene* const> scenes, float x, float y);

}  // namespace platform
