#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "PostgresTestSchema.h"
#include "ServerProcess.h"
#include "app/GameApp.h"
#include "platform/cloud/RemoteCloudStore.h"
#include "platform/cloud/ServerOrigin.h"
#include "platform/cloud/SqliteCloudStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "ranking/RankingComponents.h"
#include "ranking/RankingNode.h"
#include "ranking/RankingSceneManager.h"
#include "ranking/RecordIdKey.h"
#include "session/SessionState.h"
#include "support/CloudTestSupport.h"
#include "support/FakeRankingServer.h"
#include "support/NewProcess.h"
#include "support/PlayGame.h"
#include "support/TempDir.h"

namespace testsupport {

// Where the ranking's records live in a test: the store on the device, a
// stand-in server, or the real server binary when the build has made it.
class RankingBackend {
 public:
  virtual ~RankingBackend() = default;
  // The address for the game's options; empty for the store on the device.
  virtual std::string ServerUrl() const = 0;
  // Adds records straight to the store, as other players would.
  virtual void Seed(const std::filesystem::path& dataDir,
                    const std::vector<std::pair<std::string, double>>& records) = 0;
};

class EmbeddedBackend final : public RankingBackend {
 public:
  std::string ServerUrl() const override { return {}; }
  void Seed(const std::filesystem::path& dataDir,
            const std::vector<std::pair<std::string, double>>& records) override {
    platform::SqliteCloudStore store(dataDir / "ranking.sqlite",
                                     ranking::StoreRules(ranking::RankingBoards{}));
    std::vector<std::shared_ptr<platform::CloudObject>> objects;
    for (const auto& [name, score] : records) objects.push_back(HiScore(name, score));
    const auto error = store.Import(objects);
    ASSERT_FALSE(error) << error->message;
  }
};

class FakeServerBackend final : public RankingBackend {
 public:
  std::string ServerUrl() const override { return server_.Url(); }
  void Seed(const std::filesystem::path&,
            const std::vector<std::pair<std::string, double>>& records) override {
    for (const auto& [name, score] : records) server_.Seed(name, score);
  }
  FakeRankingServer& Server() { return server_; }

 private:
  mutable FakeRankingServer server_;
};

// The real solmea-ranking-server on a free loopback port, with no rate limit
// so tests may seed freely: over its own SQLite file, or over a PostgreSQL
// schema of its own in the database that SOLMEA_TEST_PG_URL names.
class RealServerBackend final : public RankingBackend {
 public:
  static std::filesystem::path Binary() {
    return std::filesystem::path(SOLMEA_BINARY).parent_path() / "solmea-ranking-server";
  }
  // Over PostgreSQL, when the run names one; none otherwise (the caller
  // then skips, with rankserver::testing::kNoPostgres as the reason).
  static std::unique_ptr<RealServerBackend> OnPostgresIfNamed() {
    auto schema = std::make_unique<rankserver::testing::PostgresTestSchema>();
    if (!schema->Available()) return nullptr;
    return std::unique_ptr<RealServerBackend>(new RealServerBackend(std::move(schema)));
  }

  RealServerBackend() : db_("sqlite:" + (dir_.Path() / "server.sqlite").string()) {}
  // The server stops before its schema is dropped (members go after this).
  ~RealServerBackend() override {
    if (server_) server_->Stop(SIGTERM);
  }
  // The server starts when the game first asks for it, so that what the
  // test seeds before goes into its database while no server has it open.
  std::string ServerUrl() const override {
    if (!server_) Start();
    return url_;
  }
  // Before the server starts: straight into its database with the seeding
  // tool, in bulk. Once it runs, through its API, as other players would:
  // a SQLite file is one server's, which takes another's writes to it for an
  // overwrite.
  void Seed(const std::filesystem::path&,
            const std::vector<std::pair<std::string, double>>& records) override {
    if (server_) {
      httplib::Client client(url_);
      for (const auto& [name, score] : records) {
        const nlohmann::json body = {{"name", name}, {"score", score}};
        const auto res =
            client.Post("/v1/classes/HiScore/objects", body.dump(), "application/json");
        ASSERT_TRUE(res && res->status == 201) << "seeding " << name;
      }
      return;
    }
    const std::filesystem::path file = dir_.Path() / "seed.tsv";
    {
      std::ofstream out(file);
      for (const auto& [name, score] : records) {
        char digits[32];
        const auto end = std::to_chars(digits, digits + sizeof digits, score).ptr;
        out << std::string_view(digits, static_cast<std::size_t>(end - digits)) << '\t' << name
            << '\n';
      }
    }
    const std::string tool = (Binary().parent_path() / "solmea-ranking-seed").string();
    const std::string log = (dir_.Path() / "seed.log").string();
    std::vector<std::string> args = {tool, "--db", db_, "--from", file.string()};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, tool.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    ASSERT_EQ(spawned, 0) << "cannot run " << tool;
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadWholeFile(log);
  }

 private:
  explicit RealServerBackend(std::unique_ptr<rankserver::testing::PostgresTestSchema> schema)
      : schema_(std::move(schema)), db_(schema_->Url()) {}

  // On a port the server picks itself and prints: a port probed free and
  // handed over may be taken by another test's connection in between.
  void Start() const {
    server_ = std::make_unique<rankserver::testing::ServerProcess>(
        Binary(),
        std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", db_, "--rate-limit", "0"},
        dir_.Path() / "server.log");
    const int port = server_->Port();
    if (port <= 0) {
      server_->Wait();
      server_.reset();
      ADD_FAILURE() << "the ranking server did not start";
      return;
    }
    url_ = "http://127.0.0.1:" + std::to_string(port);
  }

  TempDir dir_;
  std::unique_ptr<rankserver::testing::PostgresTestSchema> schema_;
  std::string db_;
  mutable std::string url_;
  mutable std::unique_ptr<rankserver::testing::ServerProcess> server_;
};

// Time-outs for a store over a server that works: far past any answer a
// loaded machine gives, so that only the tests of the time-outs meet them.
inline constexpr platform::RemoteCloudStore::Timeouts kPatientTimeouts{
    std::chrono::seconds(60), std::chrono::seconds(60), std::chrono::seconds(120)};

// The pref key of the record id kept for a store: the board's old key for
// the device (the build's home), a key of the server's origin for a server.
inline std::string RecordIdKeyFor(const std::string& server) {
  return ranking::RecordIdKey("HiScore", platform::ServerOrigin(server), "");
}

// The whole game in a data folder, started as a new process would be and
// taken straight to the battle scene, with the ranking opened on demand.
class RankingGame {
 public:
  RankingGame(const std::filesystem::path& dataDir, const std::string& server,
              platform::RemoteCloudStore::Timeouts timeouts = {})
      : server_(server), app_(Options(dataDir, server, timeouts)) {
    Frame();
    app_.Save().WriteFlag("StartTuF", true);
    app_.Engine().Scenes().LoadScene("Main");
    Frame();
  }

  app::GameApp& App() { return app_; }
  void Frame() { app_.Frame(1.0f / 60.0f); }

  // Frames, as a phone would run them, until the condition holds; the
  // deadline only ends a visit that hangs.
  template <class Condition>
  void RunUntil(Condition condition, const char* what) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "never reached: " << what;
        return;
      }
      Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  void OnlineSend(float sumDamage) {
    game::Session().SumDamage = sumDamage;
    app_.Engine().Scenes().FindHandler("OnlineSend")();
    Frame();
  }
  platform::Scene* Ranking() { return app_.Engine().Scenes().GetScene("Ranking"); }
  ranking::RankingSceneManager& Manager() {
    return *Ranking()->Find("RankingController")->GetComponent<ranking::RankingSceneManager>();
  }
  std::string Text(const std::string& name) {
    return Ranking()->Find(name)->GetComponent<platform::Label>()->Text();
  }
  platform::TextInput& NameInput() {
    return *Ranking()->Find("NameInput")->GetComponent<platform::TextInput>();
  }
  platform::Button& SendButton() {
    return *Ranking()->Find("SendBtn")->GetComponent<platform::Button>();
  }
  void Press(const std::string& button) {
    ASSERT_TRUE(Ranking()->Find(button)->GetComponent<platform::Button>()->Press()) << button;
    Frame();
  }

  // The rows under the board's content: the template each came from, and
  // for ranking rows their three texts.
  struct Row {
    std::string kind, no, name, score;
    std::size_t nameLines = 0;
  };
  std::vector<Row> Rows() {
    std::vector<Row> rows;
    for (const auto& child : Ranking()->Find("Content")->Children()) {
      if (child->IsDestroyed()) continue;
      Row row{child->Name(), "", "", ""};
      if (auto* node = child->GetComponent<ranking::RankingNode>())
        row = {child->Name(), node->NoText->Text(), node->NameText->Text(), node->ScoreText->Text(),
               node->NameText->LineStarts().size()};
      rows.push_back(row);
    }
    return rows;
  }
  bool BoardShown() {
    auto rows = Rows();
    return !rows.empty() && rows.front().kind != "ReadingNode";
  }
  // Opening to Ready: the board is shown and the send button is on.
  void RunToReady() {
    RunUntil([&] { return BoardShown() && SendButton().Interactable(); }, "Ready");
  }
  // The pref key of the record id kept for this game's store.
  std::string IdKey() const { return RecordIdKeyFor(server_); }
  std::string KeptId() { return app_.Prefs().ReadText(IdKey(), ""); }

 private:
  static app::GameOptions Options(const std::filesystem::path& dataDir, const std::string& server,
                                  platform::RemoteCloudStore::Timeouts timeouts) {
    app::GameOptions options;
    options.rankingTimeouts = timeouts;
    options.dataDir = dataDir;
    options.seed = 1;
    options.localeId = "en_US";
    options.services.language = "ja_JP.UTF-8";
    options.rankingServer = server;
    return options;
  }

  std::string server_;
  NewProcess newProcess_;
  app::GameApp app_;
};

}  // namespace testsupport
