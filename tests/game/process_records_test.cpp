// The process-wide records: each owner's statics are the records' fields,
// so one Reset() starts every one of them afresh, as a new process would.
#include "session/ProcessRecords.h"

#include <gtest/gtest.h>

#include "gallery/Gallary.h"
#include "presentation/CharFader.h"
#include "presentation/CharLimiter.h"
#include "presentation/Sound.h"
#include "ranking/RankingSceneManager.h"
#include "services/AdMob.h"
#include "support/GameHarness.h"

namespace {

TEST(ProcessRecords, ResetStartsEveryOwnersStaticsAfresh) {
  {
    // A run that leaves something in every record: a battle with its music,
    // the ads controller's start-up, a gallery choice and rank numbers.
    testsupport::GameHarness game;
    game.Frame(3.2f);
    game.EnterBattle();
    game.State().PageInt = 4;
    gallery::Gallary::GallaryDare = 3;
    ranking::RankingSceneManager::RankingInt = 12.0f;
    ranking::RankingSceneManager::RankingAllInt = 40.0f;
    presentation::CharFader::tmpVertices.resize(8);
    presentation::CharLimiter::tmpVertices.resize(8);
    ASSERT_TRUE(services::AdMob::StartF);
    ASSERT_NE(services::AdMob::BannerView1, nullptr);
    ASSERT_NE(presentation::Sound::Instance, nullptr);
  }
  game::Records().Reset();

  const game::SessionState fresh;
  EXPECT_EQ(game::Session().PageInt, fresh.PageInt);
  EXPECT_FALSE(services::AdMob::StartF);
  EXPECT_EQ(services::AdMob::AdsInt, 0);
  EXPECT_EQ(services::AdMob::BannerView1, nullptr);
  EXPECT_EQ(services::AdMob::Interstitial1, nullptr);
  EXPECT_EQ(gallery::Gallary::GallaryDare, 0);
  EXPECT_EQ(ranking::RankingSceneManager::RankingInt, 0.0f);
  EXPECT_EQ(ranking::RankingSceneManager::RankingAllInt, 0.0f);
  EXPECT_EQ(presentation::Sound::Instance, nullptr);
  EXPECT_TRUE(presentation::CharFader::tmpVertices.empty());
  EXPECT_TRUE(presentation::CharLimiter::tmpVertices.empty());
}

}  // namespace
