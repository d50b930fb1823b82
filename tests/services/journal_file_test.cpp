// The journal's file is written with the save that holds the progress it
// records (just before it), never at a scene start alone.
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

TEST(JournalFile, SceneStartsWaitForTheNextFlush) {
  testsupport::TempDir dir;
  services::JournalRecorder journal(dir.Path());
  journal.Launch(7);
  journal.WaitForFlushes();
  const std::string launched = Written(dir.Path());
  ASSERT_EQ(launched.size(), rules::JournalEvent::LaunchSize) << "a launch is written at once";
  game::SessionState session;
  platform::MemoryValues save;
  platform::Random dice(7);
  for (int start = 0; start < 3; ++start) journal.SceneStart(session, save, dice);
  journal.WaitForFlushes();
  EXPECT_EQ(Written(dir.Path()), launched);
  journal.Flush();
  journal.WaitForFlushes();
  EXPECT_EQ(Written(dir.Path()), journal.Unacknowledged());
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
