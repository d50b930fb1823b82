#include "presentation/FadeOut.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"

namespace presentation {

void FadeOut::Describe(platform::FieldBinder& binder) {
  binder.Object("fadeObj", fadeObj);
  binder.Float("fadeTime", fadeTime);
}

void FadeOut::Start() {
  SetSurfaceAlpha(0.0f);
  startTime = static_cast<float>(GetEngine().Time());
}

void FadeOut::Update(float) {
  if (alpha.a >= 1.0f) return;
  alpha.a = (static_cast<float>(GetEngine().Time()) - startTime) / fadeTime;
  SetSurfaceAlpha(alpha.a);
}

void FadeOut::SetSurfaceAlpha(float value) {
  // The surface's colour is 8-bit; progress past 1 shows as full black.
  const float clamped = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f);
  fadeObj->GetLayout().color =
      platform::Color{0, 0, 0, static_cast<std::uint8_t>(std::lround(clamped * 255.0f))};
}

}  // namespace presentation
