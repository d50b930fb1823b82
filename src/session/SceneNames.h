#pragma once

namespace game {

// The scenes the game's code loads by name; the launch checks each against
// the scene library, so a renamed file stops the start, not a later tap.
namespace SceneNames {
inline constexpr const char* AdMob = "AdMob";
inline constexpr const char* Main = "Main";
inline constexpr const char* Gallary = "Gallary";
inline constexpr const char* Ranking = "Ranking";
inline constexpr const char* Transfer = "Transfer";

inline constexpr const char* All[] = {AdMob, Main, Gallary, Ranking, Transfer};
}  // namespace SceneNames

}  // namespace game
