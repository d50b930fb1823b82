// The ranking played through the built game, as a player would reach it:
// the battle-end page, the send button, a name, the send, and back.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/FakeRankingServer.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

// Runs the game headless with extra options and returns the dumps. Frames
// of the driver take no real time, so with a server in the game the script
// is typed line by line, a moment apart, for its answers to arrive.
std::vector<nlohmann::json> Play(const std::filesystem::path& dataDir, const std::string& script,
                                 std::vector<std::string> extra, int& status, std::string& err,
                                 bool paced = false) {
  testsupport::TempDir work;
  std::ofstream(work.Path() / "play.txt") << script;
  int input[2] = {-1, -1};
  if (paced && pipe(input) != 0) return {};
  const std::string out = (work.Path() / "out").string(), log = (work.Path() / "err").string();
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> args = {SOLMEA_BINARY, "--headless", "--seed",
                                   "7",           "--data-dir", dataDir.string()};
  if (paced) {
    posix_spawn_file_actions_adddup2(&files, input[0], 0);
    posix_spawn_file_actions_addclose(&files, input[1]);
  } else {
    args.insert(args.end(), {"--script", (work.Path() / "play.txt").string()});
  }
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  status = -1;
  if (posix_spawn(&pid, SOLMEA_BINARY, &files, nullptr, argv.data(), environ) == 0) {
    if (paced) {
      close(input[0]);
      std::istringstream lines(script);
      for (std::string line; std::getline(lines, line);) {
        line += "\n";
        if (write(input[1], line.data(), line.size()) < 0) break;
        // Answers of a real server arrive in real time while driver frames take
        // none: give each line time for them (a loaded machine needs more).
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
      }
      close(input[1]);
    }
    waitpid(pid, &status, 0);
    status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&files);
  std::stringstream errText;
  errText << std::ifstream(log).rdbuf();
  err = errText.str();
  std::vector<nlohmann::json> dumps;
  std::ifstream lines(out);
  for (std::string line; std::getline(lines, line);) dumps.push_back(nlohmann::json::parse(line));
  return dumps;
}

// Page 9 after a battle of 1234 damage; the one-time review request that
// page 9 makes is dismissed first, as a player would. Waits come in pairs:
// an answer that arrives during the first is delivered in the second.
constexpr const char* kScript = R"(save StartTuF true
set PageInt 9
set SumDamage 1234
wait 8
tap ReviewNotNow
wait 5
dump
tap OnlineSend
wait 1
wait 1
dump
type ミオナ
tap SendScore
wait 1
wait 1
dump
tap OnCloseButtonClick
dump
)";

void CheckVisit(const std::vector<nlohmann::json>& dumps) {
  ASSERT_EQ(dumps.size(), 4u);
  const auto& battleEnd = dumps[0];
  EXPECT_EQ(battleEnd["objects"]["Main"]["RankObj"]["shown"], true);

  const auto& ready = dumps[1];
  EXPECT_EQ(ready["scenes"], nlohmann::json::array({"Main", "Ranking"}));
  const auto& board = ready["objects"]["Ranking"];
  EXPECT_EQ(board["CaptionTxt"]["text"], "総ダメージランキング");
  EXPECT_EQ(board["ScoreTxt"]["text"], "1,234");
  EXPECT_EQ(board["HighScoreTxt"]["text"], "-----");
  EXPECT_EQ(board["RankingTxt"]["text"], "順位：1人 / 1人");
  EXPECT_EQ(board["NotFoundNode"]["shown"], true);
  EXPECT_EQ(board["SendBtn"]["enabled"], true);

  const auto& sent = dumps[2];
  const auto& reloaded = sent["objects"]["Ranking"];
  EXPECT_EQ(reloaded["HighScoreTxt"]["text"], "1,234");
  EXPECT_EQ(reloaded["NoText"]["text"], "1");
  EXPECT_EQ(reloaded["NameText"]["text"], "ミオナ");
  EXPECT_EQ(reloaded["ScoreText"]["text"], "1,234");
  EXPECT_FALSE(reloaded.contains("NotFoundNode"));
  EXPECT_EQ(reloaded["SendBtn"]["enabled"], false);
  ASSERT_TRUE(sent["prefs"]["board_HiScore_objectId"].is_string());
  EXPECT_EQ(sent["prefs"]["board_HiScore_objectId"].get<std::string>().size(), 32u);

  const auto& closed = dumps[3];
  EXPECT_EQ(closed["scenes"], nlohmann::json::array({"Main"}));
  EXPECT_EQ(closed["objects"]["Main"], battleEnd["objects"]["Main"]) << "page 9 as it was";
  EXPECT_EQ(closed["session"], battleEnd["session"]);
}

TEST(RankingPlay, PageNineSendsToTheStoreOnTheDevice) {
  testsupport::TempDir data;
  int status = 0;
  std::string err;
  const auto dumps = Play(data.Path(), kScript, {}, status, err);
  ASSERT_EQ(status, 0) << err;
  CheckVisit(dumps);
  EXPECT_TRUE(std::filesystem::exists(data.Path() / "ranking.sqlite"));
  EXPECT_NE(err.find("[info] board_HiScore_objectId=\n"), std::string::npos) << err;
}

TEST(RankingPlay, PageNineSendsToANamedServer) {
  testsupport::TempDir data;
  testsupport::FakeRankingServer server;
  int status = 0;
  std::string err;
  const auto dumps =
      Play(data.Path(), kScript, {"--ranking-server", server.Url()}, status, err, true);
  ASSERT_EQ(status, 0) << err;
  ASSERT_EQ(dumps.size(), 4u) << err;
  CheckVisit(dumps);
  ASSERT_EQ(server.Records().size(), 1u);
  EXPECT_EQ(server.Records()[0].name, "ミオナ");
  EXPECT_EQ(server.Records()[0].id, dumps[2]["prefs"]["board_HiScore_objectId"]);
  EXPECT_FALSE(std::filesystem::exists(data.Path() / "ranking.sqlite"));

  std::string usage;
  Play(data.Path(), "", {"--ranking-server", "file:///etc/passwd"}, status, usage);
  EXPECT_EQ(status, 2);
  EXPECT_NE(usage.find("--ranking-server takes an address"), std::string::npos) << usage;
}

}  // namespace
