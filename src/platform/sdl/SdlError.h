#pragma once

#include <stdexcept>
#include <string>

namespace platform::sdl {

// A failure of SDL or one of its libraries, with SDL's own explanation.
class SdlError : public std::runtime_error {
 public:
  explicit SdlError(const std::string& what);
};

}  // namespace platform::sdl
