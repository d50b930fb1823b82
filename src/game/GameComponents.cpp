#include "game/GameComponents.h"

#include "game/BTN.h"
#include "game/Main.h"
#include "game/SaveNotice.h"
#include "game/Title.h"
#include "presentation/CharFader.h"
#include "presentation/CharLimiter.h"
#include "presentation/Eigo.h"
#include "presentation/FadeOut.h"
#include "presentation/HitEffect.h"
#include "presentation/Marks.h"
#include "presentation/MessageSpeed.h"
#include "presentation/MultiOutline.h"
#include "presentation/Sound.h"
#include "presentation/TextFader.h"
#include "presentation/TextFaderE.h"
#include "presentation/TextKey.h"

namespace game {

void RegisterGameComponents(platform::ComponentRegistry& registry, const GameTexts& texts) {
  registry.Register<Title>("Title");
  registry.Register<presentation::TextFader>("TextFader");
  registry.Register<presentation::TextFaderE>("TextFaderE");
  registry.Register<presentation::CharLimiter>("CharLimiter");
  registry.Register<presentation::CharFader>("CharFader");
  registry.Register<presentation::MultiOutline>("MultiOutline");
  registry.Register<presentation::FadeOut>("FadeOut");
  registry.Register<presentation::HitEffect>("HitEffect");
  registry.Register<presentation::ToggleOffMarks>("ToggleOffMarks");
  registry.Register<presentation::PointsWaitingMark>("PointsWaitingMark");
  registry.Register<presentation::MessageSpeed>("MessageSpeed");
  registry.Register("Eigo", [&texts] { return std::make_unique<presentation::Eigo>(texts); });
  registry.Register("TextKey", [&texts] { return std::make_unique<presentation::TextKey>(texts); });
  registry.Register<BTN>("BTN");
  registry.Register<presentation::Sound>("Sound");
  registry.Register("Main", [&texts] { return std::make_unique<Main>(texts); });
  registry.Register("SaveNotice", [&texts] { return std::make_unique<SaveNotice>(texts); });
}

}  // namespace game
