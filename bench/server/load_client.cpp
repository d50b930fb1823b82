// solmea-ranking-load: drives a running ranking server from its own
// process, over keep-alive connections, and reports requests per second and
// latency percentiles. Each connection has a thread that sends one request,
// waits for the answer and sends the next.
//
//   solmea-ranking-load --port P [--host H] [--connections 64] [--seconds 10]
//                       [--warmup 1] [--mix SAVES:FINDS:COUNTS] [--journals on]
//
// A save creates the connection's record the first time and updates it after
// that, as a player does; a find reads the top 30; a count asks for the rank
// of a random score. With --journals on (a server with --verified-scores)
// each connection registers as an install, and each save is of a battle it
// has just played through the rules: its journal since the last save and
// its total.
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sodium.h>

#include "BenchScores.h"
#include "JournalPlayer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  std::string host = "127.0.0.1";
  int port = 0;
  int connections = 64;
  double seconds = 10;
  double warmup = 1;
  int saves = 20, finds = 40, counts = 40;
  bool journals = false;
};

// An install of a server that verifies scores, playing its battles.
class Install {
 public:
  Install(httplib::Client& client, unsigned seed) {
    const auto result = client.Post("/v1/installs", "", "application/json");
    if (!result || result->status != 201) throw std::runtime_error("the registration failed");
    const auto body = nlohmann::json::parse(result->body);
    authorization_ = {{"Authorization", "Bearer " + body.at("installId").get<std::string>() + "." +
                                            body.at("installKey").get<std::string>()}};
    const std::string hex = body.at("seedSecret");
    rules::SeedSecret secret{};
    sodium_hex2bin(secret.data(), secret.size(), hex.data(), hex.size(), nullptr, nullptr, nullptr);
    player_ = std::make_unique<rankserver::testing::JournalPlayer>(secret, seed);
    player_->Launch(seed);
    player_->Register();
  }

  // The body of a save of the next battle, with the journal since the last one.
  std::string NextSave(const std::string& name) {
    double score = 0;
    while (score == 0) score = player_->PlayBattle();
    const std::string& journal = player_->Journal();
    const std::string events = rules::JournalText(journal.substr(sent_));
    const auto body =
        nlohmann::json{
            {"name", name}, {"score", score}, {"journal", {{"from", sent_}, {"events", events}}}}
            .dump();
    sent_ = journal.size();
    return body;
  }
  const httplib::Headers& Authorization() const { return authorization_; }

 private:
  httplib::Headers authorization_;
  std::unique_ptr<rankserver::testing::JournalPlayer> player_;
  std::size_t sent_ = 0;
};

struct Tally {
  std::vector<std::int64_t> latenciesNs;
  long long saves = 0, finds = 0, counts = 0, failures = 0;
  long long unanswered = 0;  // of the failures: no HTTP answer at all
};

bool ParseMix(const std::string& text, Options& options) {
  return std::sscanf(text.c_str(), "%d:%d:%d", &options.saves, &options.finds, &options.counts) ==
             3 &&
         options.saves >= 0 && options.finds >= 0 && options.counts >= 0 &&
         options.saves + options.finds + options.counts > 0;
}

void Drive(const Options& options, Clock::time_point measureFrom, Clock::time_point until,
           unsigned seed, Tally& tally) {
  httplib::Client client(options.host, options.port);
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);  // else a body waits for the ack of its headers
  client.set_read_timeout(10);
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<int> pick(0, options.saves + options.finds + options.counts - 1);
  std::string ownId;
  const std::string name = "load" + std::to_string(seed % 1000);
  std::unique_ptr<Install> install;
  if (options.journals) install = std::make_unique<Install>(client, seed);
  const httplib::Headers none;
  while (true) {
    const auto start = Clock::now();
    if (start >= until) break;
    const int choice = pick(random);
    httplib::Result result{nullptr, httplib::Error::Unknown};
    int expected = 200;
    long long* kind = nullptr;
    if (choice < options.saves) {
      const auto body = install ? install->NextSave(name)
                                : nlohmann::json{{"name", name},
                                                 {"score", rankserver::bench::SampleScore(random)}}
                                      .dump();
      const httplib::Headers& headers = install ? install->Authorization() : none;
      if (ownId.empty()) {
        result = client.Post("/v1/classes/HiScore/objects", headers, body, "application/json");
        expected = 201;
      } else {
        result =
            client.Put("/v1/classes/HiScore/objects/" + ownId, headers, body, "application/json");
      }
      if (result && result->status == expected && ownId.empty()) {
        ownId = nlohmann::json::parse(result->body).at("objectId");
      }
      kind = &tally.saves;
    } else if (choice < options.saves + options.finds) {
      result = client.Get("/v1/classes/HiScore/objects?order=desc&limit=30");
      kind = &tally.finds;
    } else {
      const auto x = rankserver::bench::SampleScore(random);
      result = client.Get("/v1/classes/HiScore/count?scoreGreaterThan=" + std::to_string(x));
      kind = &tally.counts;
    }
    const auto end = Clock::now();
    if (start < measureFrom) continue;
    ++*kind;
    if (!result || result->status != expected) ++tally.failures;
    if (!result) ++tally.unanswered;
    tally.latenciesNs.push_back(
        std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
  }
}

double Percentile(const std::vector<std::int64_t>& sorted, double p) {
  if (sorted.empty()) return 0;
  const auto at = static_cast<std::size_t>(p / 100.0 * static_cast<double>(sorted.size() - 1));
  return static_cast<double>(sorted[at]) / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i], value = argv[i + 1];
    if (option == "--host")
      options.host = value;
    else if (option == "--port")
      options.port = std::stoi(value);
    else if (option == "--connections")
      options.connections = std::stoi(value);
    else if (option == "--seconds")
      options.seconds = std::stod(value);
    else if (option == "--warmup")
      options.warmup = std::stod(value);
    else if (option == "--mix" && ParseMix(value, options))
      continue;
    else if (option == "--journals" && (value == "on" || value == "off"))
      options.journals = value == "on";
    else {
      std::cerr << "solmea-ranking-load: bad option " << option << "\n";
      return 2;
    }
  }
  if (options.port <= 0 || options.connections <= 0) {
    std::cerr << "usage: solmea-ranking-load --port P [--host H] [--connections N] [--seconds S] "
                 "[--warmup S] [--mix SAVES:FINDS:COUNTS]\n";
    return 2;
  }

  const auto begin = Clock::now();
  const auto measureFrom = begin + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(options.warmup));
  const auto until = measureFrom + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(options.seconds));
  std::vector<Tally> tallies(options.connections);
  std::vector<std::thread> threads;
  for (int i = 0; i < options.connections; ++i) {
    threads.emplace_back(Drive, std::cref(options), measureFrom, until, 1000u + i,
                         std::ref(tallies[i]));
  }
  for (auto& thread : threads) thread.join();

  Tally all;
  for (auto& tally : tallies) {
    all.latenciesNs.insert(all.latenciesNs.end(), tally.latenciesNs.begin(),
                           tally.latenciesNs.end());
    all.saves += tally.saves, all.finds += tally.finds, all.counts += tally.counts;
    all.failures += tally.failures, all.unanswered += tally.unanswered;
  }
  std::sort(all.latenciesNs.begin(), all.latenciesNs.end());
  const double requests = static_cast<double>(all.latenciesNs.size());
  std::printf(
      "connections %d, %.1f s: %.0f requests/s (saves %lld, finds %lld, counts %lld, failed %lld)\n"
      "latency us: p50 %.0f  p90 %.0f  p99 %.0f  p99.9 %.0f  max %.0f\n",
      options.connections, options.seconds, requests / options.seconds, all.saves, all.finds,
      all.counts, all.failures, Percentile(all.latenciesNs, 50), Percentile(all.latenciesNs, 90),
      Percentile(all.latenciesNs, 99), Percentile(all.latenciesNs, 99.9),
      Percentile(all.latenciesNs, 100));
  const auto sent = static_cast<long long>(all.latenciesNs.size());
  std::printf("answered %lld of %lld sent; %lld without an answer, %lld with an error status\n",
              sent - all.unanswered, sent, all.unanswered, all.failures - all.unanswered);
  return all.failures == 0 ? 0 : 1;
}
