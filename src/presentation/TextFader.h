#pragma once

#include "platform/scene/Component.h"

namespace presentation {

// The letter-by-letter reveal of the Japanese battle message. It disables
// itself once the whole message shows; the battle display reads that to
// bring up the continue arrow. For now it only carries that switch: the
// reveal itself arrives with the label meshes.
class TextFader final : public platform::Component {};

}  // namespace presentation
