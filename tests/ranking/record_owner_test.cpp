// The record id is its record's write key: it goes back only to the server
// that issued it, however the game is pointed at another.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/storage/PlainPrefs.h"
#include "ranking/RankingTestSupport.h"

namespace {

using testsupport::RankingGame;

bool Mentions(const std::vector<std::string>& requests, const std::string& id) {
  return std::any_of(requests.begin(), requests.end(),
                     [&](const std::string& path) { return path.find(id) != std::string::npos; });
}

// One visit that sends the score (shown as scoreText once it is the
// record's) and returns the kept id.
std::string SendOnce(const std::filesystem::path& data, const std::string& server, float score,
                     const std::string& scoreText) {
  RankingGame game(data, server, testsupport::kPatientTimeouts);
  game.OnlineSend(score);
  game.RunToReady();
  game.Press("SendBtn");
  game.RunUntil([&] { return game.Text("HighScoreTxt") == scoreText && game.BoardShown(); },
                "the send");
  return game.KeptId();
}

TEST(RecordOwner, AnIdIsSentOnlyToTheServerThatIssuedIt) {
  testsupport::TempDir data;
  testsupport::FakeRankingServer first;
  testsupport::FakeRankingServer second;
  // A save of the device's board keeps its id under the old key.
  const std::string deviceId = platform::NewObjectId();
  {
    platform::PlainPrefs prefs(data.Path());
    prefs.WriteText("board_HiScore_objectId", deviceId);
    prefs.Flush();
  }

  const std::string firstId = SendOnce(data.Path(), first.Url(), 5000.0f, "5,000");
  EXPECT_NE(firstId, deviceId);
  EXPECT_FALSE(Mentions(first.Requests(), deviceId));
  ASSERT_EQ(first.Records().size(), 1u);

  const std::string secondId = SendOnce(data.Path(), second.Url(), 3000.0f, "3,000");
  EXPECT_NE(secondId, firstId);
  EXPECT_FALSE(Mentions(second.Requests(), firstId)) << "the first server's id went to the second";
  EXPECT_FALSE(Mentions(second.Requests(), deviceId));
  ASSERT_EQ(second.Records().size(), 1u);
  EXPECT_EQ(second.Records()[0].id, secondId);

  // The first server again, spelt otherwise: the same origin, so its own
  // record is found and updated rather than a second one made.
  const std::string respelt = first.Url() + "/";
  EXPECT_EQ(SendOnce(data.Path(), respelt, 7000.0f, "7,000"), firstId);
  ASSERT_EQ(first.Records().size(), 1u);
  EXPECT_EQ(first.Records()[0].score, 7000.0);
  EXPECT_FALSE(Mentions(first.Requests(), secondId));

  platform::PlainPrefs kept(data.Path());
  EXPECT_EQ(kept.ReadText("board_HiScore_objectId", ""), deviceId) << "the device's id stays";
}

}  // namespace
