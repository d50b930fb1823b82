#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ads/AdsService.h"
#include "platform/core/Random.h"
#include "platform/ui/UIVertex.h"
#include "session/SessionState.h"

namespace presentation {
class Sound;
}
namespace ranking {
class RankingLoader;
}

namespace game {

// Everything the game keeps for the life of the process, in one place: the
// session record and the static records of the classes that own the rest.
// Those classes keep their fields under their own names (`AdMob::AdsInt`,
// `Gallary::GallaryDare`, ...) as references into here, so the game reads
// them as statics while a new process, in a test, is one Reset().
struct ProcessRecords {
  // The ad handles and flags of the ads controller.
  struct AdMobRecord {
    std::unique_ptr<platform::ads::BannerView> BannerView1;
    std::unique_ptr<platform::ads::BannerView> BannerView2;
    std::unique_ptr<platform::ads::InterstitialAd> Interstitial1;
    std::unique_ptr<platform::ads::RewardedAd> RewardedAd1;
    std::int32_t AdsInt = 0;
    bool StartF = false;
    std::int32_t EarnedLevels = 0;
  };
  // The gallery's choice of character, outfit, face and view.
  struct GallaryRecord {
    std::int32_t GallaryDare = 0;
    std::int32_t GallaryHuku = 0;
    std::int32_t GallaryKao = 0;
    std::int32_t GallaryInt = 0;
  };
  // The rank numbers of the ranking board.
  struct RankingSceneManagerRecord {
    float RankingInt = 0.0f;
    float RankingAllInt = 0.0f;
  };
  // What the save notice last told (that the save fails, or nothing or
  // that it is saved again) and how long its line is still up.
  struct SaveNoticeRecord {
    bool toldFailing = false;
    float secondsLeft = 0.0f;
  };
  // A mesh modifier's copies of the mesh, shared by every one of its kind
  // so that a frame allocates nothing once they have grown.
  struct MeshScratch {
    std::vector<platform::UIVertex> tmpVertices;
    std::array<platform::UIVertex, 4> tmpVerticesQuad{};
  };

  SessionState session;
  // The battle rules' own random stream, seeded at launch (src/rules).
  platform::Random dice{0};
  AdMobRecord adMob;
  GallaryRecord gallary;
  presentation::Sound* soundInstance = nullptr;  // the music holder
  RankingSceneManagerRecord rankingSceneManager;
  ranking::RankingLoader* rankingLoaderInstance = nullptr;
  SaveNoticeRecord saveNotice;
  MeshScratch charFader;
  MeshScratch charLimiter;

  // Every record back to its launch value, as a new process has them. Only
  // between runs of the game: the ads it held are let go, and a music
  // holder or loader still alive is forgotten.
  void Reset() { *this = ProcessRecords{}; }
};

// The process's records, made with their launch values on first use.
ProcessRecords& Records();

}  // namespace game
