#pragma once

#include <string>

namespace platform {

class TextInput;

// What the player is typing into: the focused input and the text the input
// method is still composing, which is drawn after the input's text and is
// not yet part of it.
struct TypingState {
  const TextInput* input = nullptr;
  std::string composition;
};

}  // namespace platform
