// The journal's file is written with the save that holds the progress it
// records (just before it), and at a scene start only when a battle begins.
#include <gtest/gtest.h>

#include "services/JournalRecorder.h"
#include "support/GameHarness.h"
#include "support/TempDir.h"
#include "support/VerifiedPlay.h"

namespace {

// The journal as the next launch would find it on disk.
std::string Written(const std::filesystem::path& dir) {
  return services::JournalRecorder(dir).Unacknowledged();
}

TEST(JournalFile, OnlyABattlesBeginningIsWrittenAtItsStart) {
  testsupport::TempDir dir;
  services::JournalRecorder journal(dir.Path());
  journal.Launch(7);
  journal.WaitForFlushes();
  ASSERT_EQ(Written(dir.Path()).size(), rules::JournalEvent::LaunchSize)
      << "a launch is written at once";
  game::SessionState session;
  platform::MemoryValues save;
  save.WriteFlag("StartTuF", true);
  platform::Random dice(7);
  // The first start of a launch begins a battle (its seed is spent at once);
  // the starts after it on the same page do not, and wait for the next flush.
  journal.SceneStart(session, save, dice);
  journal.WaitForFlushes();
  const std::string begun = Written(dir.Path());
  EXPECT_EQ(begun, journal.Unacknowledged());
  for (int start = 0; start < 3; ++start) journal.SceneStart(session, save, dice);
  journal.WaitForFlushes();
  EXPECT_EQ(Written(dir.Path()), begun);
  journal.Flush();
  journal.WaitForFlushes();
  EXPECT_EQ(Written(dir.Path()), journal.Unacknowledged());
  EXPECT_GT(journal.Unacknowledged().size(), begun.size());
}

TEST(JournalFile, TheSavesFlushTakesTheJournalAlong) {
  testsupport::GameHarness game(5);
  platform::Random choices(5);
  game.Wait(3.5f);
  game.Press("StartTu");
  // A battle's end flushes the save with its rewards: the journal of the
  // battle is on disk with it.
  testsupport::PlayToBattleEnd(game, choices);
  game.App().Journal().WaitForFlushes();
  EXPECT_EQ(Written(game.DataDir()), game.App().Journal().Unacknowledged());
}

}  // namespace
