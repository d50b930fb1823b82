#pragma once

#include <string>
#include <vector>

namespace game {

// Every key the code can ask for: the list in session/TextKeys.h, every
// enemy text of every stage and the English text of every label the English
// mode sets.
std::vector<std::string> TextKeysInUse();

}  // namespace game
