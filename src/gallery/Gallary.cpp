#include "gallery/Gallary.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"
#include "session/SaveKeys.h"

namespace gallery {
namespace {

// Kyara01 .. Kyara09, then Kyara10.
std::string CoverName(int character) {
  return "Kyara" + std::string(character < 10 ? "0" : "") + std::to_string(character);
}

}  // namespace

void Gallary::Describe(platform::FieldBinder& b) {
  b.Object("GallaryMode", GallaryMode);
  b.Object("KyaraMode", KyaraMode);
  for (int c = 1; c <= CharacterCount; ++c) {
    const std::string n = std::to_string(c);
    b.Object(CoverName(c), Covers[c]);
    for (int outfit = 1; outfit <= 3; ++outfit)
      b.Object("Kyara" + n + std::to_string(outfit), Kyara[c][outfit]);
    for (int face = 1; face <= 2; ++face) b.Object("Kao" + n + std::to_string(face), Kao[c][face]);
  }
}

void Gallary::Start() {
  const platform::SaveStore& save = GetEngine().Save();
  // "ClearInt" is the last stage cleared, so also how many; the repeat
  // stages 11..20 unlock nothing more than the first ten.
  for (int c = 1; c <= CharacterCount; ++c)
    if (game::Read(save, game::SaveKeys::ClearInt) >= c) Covers[c]->SetActive(false);
}

void Gallary::Update(float) {
  if (GallaryInt != 0) {
    Reset();
    GallaryMode->SetActive(false);
    KyaraMode->SetActive(true);
  } else {
    GallaryMode->SetActive(true);
    KyaraMode->SetActive(false);
  }
  // Whatever the view, the chosen pair is shown: the picture view hid all
  // fifty just now, so exactly one face and one outfit stay visible there.
  const std::int32_t d = GallaryDare;
  if (d < 1 || d > CharacterCount) return;
  if (GallaryKao == 1 || GallaryKao == 2) Kao[d][GallaryKao]->SetActive(true);
  if (GallaryHuku >= 1 && GallaryHuku <= 3) Kyara[d][GallaryHuku]->SetActive(true);
}

void Gallary::Reset() {
  for (int c = 1; c <= CharacterCount; ++c) {
    for (int outfit = 1; outfit <= 3; ++outfit) Kyara[c][outfit]->SetActive(false);
    for (int face = 1; face <= 2; ++face) Kao[c][face]->SetActive(false);
  }
}

void RegisterGalleryComponents(platform::ComponentRegistry& registry) {
  registry.Register<Gallary>("Gallary");
}

}  // namespace gallery
