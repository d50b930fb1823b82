#pragma once

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/cloud/CloudRules.h"

namespace testsupport {

// A small stand-in for our ranking server on loopback: the HTTP API of the
// "HiScore" class over records in memory, with the same checks, so the
// game's remote store can be tested without the real binary. Tests may
// seed, delete and inspect records, and make the next answers fail.
class FakeRankingServer {
 public:
  struct Record {
    std::string id;
    std::string name;
    double score = 0.0;
  };

  FakeRankingServer() {
    Routes();
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FakeRankingServer() {
    server_.stop();
    thread_.join();
  }
  FakeRankingServer(const FakeRankingServer&) = delete;
  FakeRankingServer& operator=(const FakeRankingServer&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  std::string Seed(const std::string& name, double score) {
    std::lock_guard lock(mutex_);
    records_.push_back({platform::NewObjectId(), name, score});
    return records_.back().id;
  }
  void Delete(const std::string& id) {
    std::lock_guard lock(mutex_);
    std::erase_if(records_, [&](const Record& r) { return r.id == id; });
  }
  std::vector<Record> Records() {
    std::lock_guard lock(mutex_);
    return records_;
  }
  // The next `count` requests are answered with this status and body.
  void FailNext(int count, int status, std::string body = R"({"error": "try later"})") {
    std::lock_guard lock(mutex_);
    failures_ = count;
    failStatus_ = status;
    failBody_ = std::move(body);
  }
  void DelayAnswers(std::chrono::milliseconds delay) { delayMs_ = delay.count(); }
  // Paths with queries of every request so far.
  std::vector<std::string> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  using Request = httplib::Request;
  using Response = httplib::Response;

  static void Error(Response& res, int status, const std::string& message) {
    res.status = status;
    res.set_content(nlohmann::json{{"error", message}}.dump(), "application/json");
  }
  static void Json(Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
  }

  // Whether to answer normally; notes the request and applies failures.
  bool Admit(const Request& req, Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_.load()));
    std::lock_guard lock(mutex_);
    std::string line = req.method + " " + req.path;
    if (!req.params.empty()) {
      line += "?";
      for (const auto& [key, value] : req.params) line += key + "=" + value + "&";
      line.pop_back();
    }
    requests_.push_back(line);
    if (failures_ <= 0) return true;
    --failures_;
    res.status = failStatus_;
    if (failStatus_ == 429) res.set_header("Retry-After", "7");
    res.set_content(failBody_, "application/json");
    return false;
  }

  static bool ReadBody(const Request& req, Response& res, std::string& name, double& score) {
    if (req.body.size() > 4096) return Error(res, 413, "body too large"), false;
    auto body = nlohmann::json::parse(req.body, nullptr, false);
    if (!body.is_object() || body.size() != 2 || !body.contains("name") ||
        !body.contains("score") || !body["name"].is_string() || !body["score"].is_number())
      return Error(res, 400, "body must be {\"name\": text, \"score\": number}"), false;
    name = body["name"].get<std::string>();
    score = body["score"].get<double>();
    const auto length = platform::CountPlainCodePoints(name);
    if (!length || *length < 1 || *length > 32) return Error(res, 400, "bad name"), false;
    if (!std::isfinite(score) || score < 0 || score > 999999999999999.0)
      return Error(res, 400, "bad score"), false;
    return true;
  }

  void Routes() {
    const std::string objects = R"(/v1/classes/([^/]+)/objects)";
    server_.Post(objects, [this](const Request& req, Response& res) {
      if (!Admit(req, res)) return;
      if (req.matches[1] != "HiScore") return Error(res, 404, "unknown class");
      Record record;
      if (!ReadBody(req, res, record.name, record.score)) return;
      record.id = platform::NewObjectId();
      std::lock_guard lock(mutex_);
      records_.push_back(record);
      Json(res, 201, {{"objectId", record.id}});
    });
    server_.Put(objects + "/([^/]+)", [this](const Request& req, Response& res) {
      if (!Admit(req, res)) return;
      if (req.matches[1] != "HiScore") return Error(res, 404, "unknown class");
      const std::string id = req.matches[2];
      if (!platform::IsObjectIdForm(id)) return Error(res, 400, "malformed id");
      std::string name;
      double score = 0;
      if (!ReadBody(req, res, name, score)) return;
      std::lock_guard lock(mutex_);
      for (Record& record : records_) {
        if (record.id != id) continue;
        record.name = name;
        record.score = score;
        return Json(res, 200, {{"objectId", id}});
      }
      Error(res, 404, "unknown object");
    });
    server_.Get(objects + "/([^/]+)", [this](const Request& req, Response& res) {
      if (!Admit(req, res)) return;
      const std::string id = req.matches[2];
      if (!platform::IsObjectIdForm(id)) return Error(res, 400, "malformed id");
      std::lock_guard lock(mutex_);
      for (const Record& record : records_)
        if (record.id == id)
          return Json(res, 200, {{"objectId", id}, {"name", record.name}, {"score", record.score}});
      Error(res, 404, "unknown object");
    });
    server_.Get(objects, [this](const Request& req, Response& res) {
      if (!Admit(req, res)) return;
      const std::string order = req.has_param("order") ? req.get_param_value("order") : "desc";
      const int limit =
          req.has_param("limit") ? std::atoi(req.get_param_value("limit").c_str()) : 30;
      if ((order != "desc" && order != "asc") || limit < 1 || limit > 100)
        return Error(res, 400, "bad order or limit");
      std::lock_guard lock(mutex_);
      std::vector<Record> sorted = records_;
      std::stable_sort(sorted.begin(), sorted.end(), [&](const Record& a, const Record& b) {
        return order == "desc" ? a.score > b.score : a.score < b.score;
      });
      nlohmann::json results = nlohmann::json::array();
      for (std::size_t i = 0; i < sorted.size() && i < static_cast<std::size_t>(limit); ++i)
        results.push_back({{"name", sorted[i].name}, {"score", sorted[i].score}});
      Json(res, 200, {{"results", results}});
    });
    server_.Get(R"(/v1/classes/([^/]+)/count)", [this](const Request& req, Response& res) {
      if (!Admit(req, res)) return;
      char* end = nullptr;
      const std::string text = req.get_param_value("scoreGreaterThan");
      const double above = std::strtod(text.c_str(), &end);
      if (text.empty() || *end != '\0' || !std::isfinite(above))
        return Error(res, 400, "scoreGreaterThan must be a finite number");
      std::lock_guard lock(mutex_);
      const auto count = std::count_if(records_.begin(), records_.end(),
                                       [&](const Record& r) { return r.score > above; });
      Json(res, 200, {{"count", count}});
    });
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Record> records_;
  std::vector<std::string> requests_;
  int failures_ = 0;
  int failStatus_ = 503;
  std::string failBody_;
  std::atomic<long long> delayMs_{0};
};

}  // namespace testsupport
