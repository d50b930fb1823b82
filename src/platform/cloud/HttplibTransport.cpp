#include "platform/cloud/HttplibTransport.h"

#include <httplib.h>

#include "platform/cloud/HttpModule.h"

// The module's entry (platform/cloud/ModuleTransport.cpp loads it).
extern "C" __attribute__((visibility("default"))) platform::remote::Transport*
solmea_make_http_transport(const std::string& origin, platform::remote::Timeouts timeouts) {
  return std::make_unique<platform::remote::HttplibTransport>(origin, timeouts).release();
}
static_assert(
    std::is_same_v<decltype(solmea_make_http_transport), platform::remote::HttpModuleEntry>);

namespace platform::remote {

HttplibTransport::HttplibTransport(std::string origin, Timeouts timeouts)
    : origin_(std::move(origin)), timeouts_(timeouts) {
  worker_ = std::thread([this] { Work(); });
}

HttplibTransport::~HttplibTransport() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // A request in flight is cut rather than waited for: closing the game
  // must not wait on a server that dribbles or never answers.
  {
    std::lock_guard lock(watchMutex_);
    closing_ = true;
  }
  watchWake_.notify_all();
  worker_.join();
}

void HttplibTransport::Send(Request request, Done done) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({++lastQueued_, std::move(request), std::move(done)});
  }
  wake_.notify_one();
}

void HttplibTransport::Work() {
  httplib::Client client(origin_);
  const auto seconds = [](std::chrono::milliseconds ms) {
    return std::make_pair(static_cast<time_t>(ms.count() / 1000),
                          static_cast<time_t>(ms.count() % 1000 * 1000));
  };
  auto [connectSeconds, connectMicros] = seconds(timeouts_.connect);
  auto [readSeconds, readMicros] = seconds(timeouts_.read);
  client.set_connection_timeout(connectSeconds, connectMicros);
  client.set_read_timeout(readSeconds, readMicros);
  client.set_write_timeout(readSeconds, readMicros);
  client.set_keep_alive(true);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  client.enable_server_certificate_verification(true);
#endif
  std::thread watchdog([this, &client] { Watch(client); });
  for (;;) {
    QueuedJob job;
    {
      std::unique_lock lock(mutex_);
      running_ = false;
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) break;
      job = std::move(jobs_.front());
      current_ = job.number;
      jobs_.pop_front();
      running_ = true;
    }
    job.done(Exchange(client, job.request));
  }
  {
    std::lock_guard lock(watchMutex_);
    watchEnds_ = true;
  }
  watchWake_.notify_all();
  watchdog.join();
}

void HttplibTransport::Watch(httplib::Client& client) {
  std::unique_lock lock(watchMutex_);
  while (!watchEnds_) {
    if (inFlight_ && !cut_ && (closing_ || std::chrono::steady_clock::now() >= deadline_)) {
      cut_ = true;
      // Under the lock, so it cannot reach a later request. It shuts the
      // socket down, which the request's read or write then notices.
      client.stop();
    } else if (inFlight_ && !cut_) {
      watchWake_.wait_until(lock, deadline_);
    } else {
      watchWake_.wait(lock);
    }
  }
}

Answer HttplibTransport::Exchange(httplib::Client& client, const Request& sent) {
  httplib::Request request;
  request.method = sent.method;
  request.path = sent.path;
  if (!sent.body.empty()) {
    request.body = sent.body;
    request.set_header("Content-Type", "application/json");
  }
  if (!sent.authorization.empty()) request.set_header("Authorization", sent.authorization);
  Answer answer;
  {
    std::lock_guard lock(mutex_);
    if (deadServer_ &&
        (current_ <= failThrough_ || std::chrono::steady_clock::now() < deadUntil_)) {
      answer.failure = deadServer_;
      return answer;
    }
  }
  bool tooLong = false;
  request.content_receiver = [&](const char* data, std::size_t length, std::uint64_t,
                                 std::uint64_t) {
    if (answer.body.size() + length > MaxAnswerBytes) {
      tooLong = true;
      return false;  // and the request ends, cancelled
    }
    answer.body.append(data, length);
    return true;
  };
  {
    std::lock_guard lock(watchMutex_);
    inFlight_ = true;
    cut_ = false;
    deadline_ = std::chrono::steady_clock::now() + timeouts_.request;
  }
  watchWake_.notify_all();
  httplib::Result result = client.send(request);
  bool cut = false;
  {
    std::lock_guard lock(watchMutex_);
    inFlight_ = false;
    cut = cut_;
  }
  if (tooLong) {
    answer.failure = TooLong();
  } else if (cut) {
    answer.failure = TookTooLong();
  } else if (!result) {
    answer.failure = CannotReach(httplib::to_string(result.error()));
  } else {
    answer.status = result->status;
    answer.retryAfter = result->get_header_value("Retry-After");
  }
  if (answer.failure) answer.body.clear();
  {
    // What waits now waited on the same server; an answer shows it is back.
    std::lock_guard lock(mutex_);
    if (cut || !result) {
      failThrough_ = lastQueued_;
      deadUntil_ = std::chrono::steady_clock::now() + DeadServerGrace;
      deadServer_ = answer.failure;
    } else {
      deadServer_.reset();
    }
  }
  return answer;
}

bool HttplibTransport::Working() const {
  std::lock_guard lock(mutex_);
  return running_ || !jobs_.empty();
}

}  // namespace platform::remote
