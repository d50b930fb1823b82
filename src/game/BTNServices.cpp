#include <string>

#include "gallery/Gallary.h"
#include "game/BTN.h"
#include "platform/core/Engine.h"
#include "platform/core/SafeMath.h"
#include "platform/scene/FieldBinder.h"
#include "rules/Journal.h"
#include "services/AdsReward.h"
#include "services/JournalRecorder.h"
#include "services/Links.h"
#include "session/SceneNames.h"
#include "session/SessionState.h"

namespace game {

void BTN::DescribeServices(platform::FieldBinder& b) {
  b.Handler("AdsReward", [this] { AdsReward(); });
  for (const services::Link& link : services::Links)
    b.Handler(link.handler,
              [this, address = link.address] { services::OpenLink(GetEngine(), address); });
  b.Handler("GallaryGo", [this] { GallaryGo(); });
  b.Handler("GallaryBtn00", [this] { GallaryBtn00(); });
  b.Handler("GallaryBtn01", [this] { GallaryBtn01(); });
  b.Handler("GallaryBtn02", [this] { GallaryBtn02(); });
  b.Handler("GallaryBtn03", [this] { GallaryBtn03(); });
  b.Handler("GallaryBtn04", [this] { GallaryBtn04(); });
  b.Handler("GallaryBtn05", [this] { GallaryBtn05(); });
  b.Handler("GallaryBtn06", [this] { GallaryBtn06(); });
  b.Handler("GallaryBtn07", [this] { GallaryBtn07(); });
  b.Handler("GallaryBtn08", [this] { GallaryBtn08(); });
  b.Handler("GallaryBtn09", [this] { GallaryBtn09(); });
  b.Handler("GallaryBtn10", [this] { GallaryBtn10(); });
  b.Handler("GallaryHukuBtn", [this] { GallaryHukuBtn(); });
  b.Handler("GallaryBack", [this] { GallaryBack(); });
  // The transfer panel opens over the option menu, which stays beneath it.
  b.Handler("TransferGo", [this] {
    GetEngine().Scenes().LoadScene(SceneNames::Transfer, platform::LoadMode::Additive);
  });
}

void BTN::AdsReward() { services::ShowRewardedAd(GetEngine()); }

// The gallery keeps the session as it is, and the music plays on.
void BTN::GallaryGo() { GetEngine().Scenes().LoadScene(SceneNames::Gallary); }

// Opens the picture view on the first outfit and face of the chosen character.
void BTN::GallaryBtn00() {
  gallery::Gallary::GallaryInt = 1;
  gallery::Gallary::GallaryHuku = 1;
  gallery::Gallary::GallaryKao = 1;
}

// The covers of locked characters keep these from being pressed; the
// handlers themselves do not check.
void BTN::ChooseGallaryCharacter(std::int32_t character) {
  GallaryBtn00();
  gallery::Gallary::GallaryDare = character;
}
void BTN::GallaryBtn01() { ChooseGallaryCharacter(1); }
void BTN::GallaryBtn02() { ChooseGallaryCharacter(2); }
void BTN::GallaryBtn03() { ChooseGallaryCharacter(3); }
void BTN::GallaryBtn04() { ChooseGallaryCharacter(4); }
void BTN::GallaryBtn05() { ChooseGallaryCharacter(5); }
void BTN::GallaryBtn06() { ChooseGallaryCharacter(6); }
void BTN::GallaryBtn07() { ChooseGallaryCharacter(7); }
void BTN::GallaryBtn08() { ChooseGallaryCharacter(8); }
void BTN::GallaryBtn09() { ChooseGallaryCharacter(9); }
void BTN::GallaryBtn10() { ChooseGallaryCharacter(10); }

// Walks the five pictures after the first: face 2 of each outfit, then the
// next outfit's face 1; after outfit 3 face 2 it returns to the selection.
void BTN::GallaryHukuBtn() {
  std::int32_t& outfit = gallery::Gallary::GallaryHuku;
  std::int32_t& face = gallery::Gallary::GallaryKao;
  if (outfit < 1 || outfit > 3) return;
  if (face == 1) {
    face = 2;
  } else if (face == 2) {
    if (outfit == 3) {
      gallery::Gallary::GallaryInt = 0;
    } else {
      ++outfit;
      face = 1;
    }
  }
}

void BTN::GallaryBack() {
  SessionState& s = Session();
  platform::SceneManager& scenes = GetEngine().Scenes();
  services::Record(rules::JournalEvent::GalleryBack);
  const bool fromBattleEnd = s.PageInt == 9;
  rules::ReturnFromGallery(s);
  if (fromBattleEnd) {
    // The battle end is not carried out again: the next battle starts
    // through the start scene, which leads on to "Main" by itself. Asking
    // for "Main" in the same step would replace the start scene's load, and
    // its start-up (full-screen ads requested again, the language) would
    // never run.
    scenes.LoadScene(SceneNames::AdMob);
  } else {
    scenes.LoadScene(SceneNames::Main);
  }
}

}  // namespace game
