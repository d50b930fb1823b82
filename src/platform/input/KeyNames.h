#pragma once

#include <string_view>

namespace platform {

// The names of the keys that the engine itself acts on. Scene data lists
// keys by the same names (`"keys": ["Space", "Return"]`); a back end turns
// its own key codes into them.
namespace KeyNames {
inline constexpr std::string_view Return = "Return";
inline constexpr std::string_view Escape = "Escape";
inline constexpr std::string_view Backspace = "Backspace";
inline constexpr std::string_view Space = "Space";
}  // namespace KeyNames

}  // namespace platform
