// Plays the built game binary from scripts, as people and tools do.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace {

struct PlayResult {
  int status = -1;
  std::string out;
  std::string err;
  std::vector<nlohmann::json> dumps;
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the game headless on a data folder with the script given as text.
PlayResult Play(const std::filesystem::path& dataDir, const std::string& script) {
  testsupport::TempDir work;
  const auto scriptPath = work.Path() / "play.txt";
  std::ofstream(scriptPath) << script;
  const std::string out = (work.Path() / "out").string(), err = (work.Path() / "err").string();

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> args = {SOLMEA_BINARY, "--headless",       "--seed",
                                   "7",           "--data-dir",       dataDir.string(),
                                   "--script",    scriptPath.string()};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  PlayResult run;
  if (posix_spawn(&pid, SOLMEA_BINARY, &files, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&files);
  run.out = ReadFile(out);
  run.err = ReadFile(err);
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);)
    run.dumps.push_back(nlohmann::json::parse(line));
  return run;
}

TEST(HeadlessPlay, FreshInstallShowsTheTutorialThenTheFirstStage) {
  testsupport::TempDir data;
  PlayResult first = Play(data.Path(), "dump\nwait 3.2\ndump\ntap StartTu\ndump\n");
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(first.dumps.size(), 3u);

  EXPECT_EQ(first.dumps[0]["scenes"], nlohmann::json::array({"AdMob"}));
  const auto& tutorial = first.dumps[1];
  EXPECT_EQ(tutorial["scenes"], nlohmann::json::array({"Main"}));
  EXPECT_EQ(tutorial["objects"]["Main"]["PageObj05"]["shown"], true);
  EXPECT_EQ(tutorial["objects"]["Main"]["PageObj00"]["shown"], false);

  const auto& battle = first.dumps[2];
  EXPECT_EQ(battle["save"]["StartTuF"], true);
  EXPECT_EQ(battle["objects"]["Main"]["PageObj05"]["shown"], false);
  EXPECT_EQ(battle["objects"]["Main"]["PageObj00"]["shown"], true);
  EXPECT_EQ(battle["session"]["PageInt"], 1);
  EXPECT_EQ(battle["session"]["TekiInt"], 1);
  EXPECT_EQ(battle["session"]["KyaraName"], "フロスカ");

  // The finished tutorial is saved: a second launch goes straight to the battle.
  PlayResult second = Play(data.Path(), "wait 3.2\ndump\n");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.dumps.at(0)["objects"]["Main"]["PageObj05"]["shown"], false);
  EXPECT_EQ(second.dumps.at(0)["objects"]["Main"]["PageObj00"]["shown"], true);
}

TEST(HeadlessPlay, DumpListsStateAndDuplicateNamesApart) {
  testsupport::TempDir data;
  PlayResult run =
      Play(data.Path(), "save ClearInt 4\nset HP 7\nset DamageInt 0.1\nwait 3.2\ndump\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto& dump = run.dumps.at(0);
  EXPECT_EQ(dump["save"]["ClearInt"], 4);
  EXPECT_EQ(dump["session"]["HP"], 7);
  EXPECT_EQ(dump["session"]["TekiInt"], 5);
  EXPECT_TRUE(dump["session"]["KyaraName"].is_string());
  EXPECT_EQ(dump["objects"]["Main"]["BTN"]["enabled"], true);
  EXPECT_TRUE(dump["objects"]["Main"]["LvTxt"]["text"].is_string());
  EXPECT_FALSE(dump["objects"]["Main"]["Background"].contains("text"));
}

TEST(HeadlessPlay, ErrorsEndTheScriptWithTheirStatus) {
  struct Case {
    const char* script;
    int status;
    const char* message;
  };
  for (const Case& c :
       {Case{"jump\n", 2, "unknown command"}, Case{"set Nope 1\n", 2, "no session field"},
        Case{"set HP many\n", 2, "not a value"}, Case{"save Lv 1.5\n", 2, "32-bit integer"},
        Case{"tap Page1Go\n", 3, "no shown, enabled button"},
        Case{"call Nobody\n", 3, "no loaded scene offers"},
        Case{"type ミオナ\n", 3, "no text input"}}) {
    testsupport::TempDir data;
    PlayResult run = Play(data.Path(), std::string(c.script) + "dump\n");
    EXPECT_EQ(run.status, c.status) << c.script << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.dumps.empty()) << "the script stops at the error";
  }
}

}  // namespace
